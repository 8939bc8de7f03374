/*
 * Gives each user one private place for the window's channel, decides which start serves it, tells
 * who connected, and decodes what a start hands over. privateRuntimeFolder tries $XDG_RUNTIME_DIR
 * first and falls back to a 0700 folder under $TMPDIR or /tmp; either is accepted only after
 * isPrivateFolder checks its type, owner and mode. ExclusiveLock opens its file when built but
 * takes the flock only in tryLock, and the lock lasts until the descriptor is closed. handedPath
 * reverses the percent-encoding that kMaxHandOverLineBytes is sized for.
 */
#include "base/SingleInstance.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wenlark {
namespace {

// A socket's path must fit sockaddr_un (108 bytes) with the channel's name.
constexpr std::size_t kMaxFolderBytes = 60;

// "" becomes "/"; a path already ending in "/" is returned unchanged.
std::string withSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// A folder, not a link to one, of `user`'s, that nobody else may enter.
bool isPrivateFolder(const std::string& path, uid_t user)
{
    // lstat rather than stat, so a symbolic link to a folder fails S_ISDIR; 077 masks the group
    // and other permission bits, and every one of them must be clear.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == user &&
           (info.st_mode & 077) == 0;
}

// 0..15 for a hex digit in either case; -1 makes handedPath refuse the line as a broken escape.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Only these bytes travel as they are; '%' and '/' are not among them, so "/a" arrives as "%2Fa".
bool isPlainByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

RuntimeEnvironment RuntimeEnvironment::ofProcess()
{
    RuntimeEnvironment environment;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
        environment.xdgRuntimeDir = runtime;
    if (const char* tmp = std::getenv("TMPDIR"))
        environment.tmpDir = tmp;
    environment.user = ::geteuid();
    return environment;
}

std::optional<std::string> privateRuntimeFolder(const RuntimeEnvironment& environment)
{
    // A relative, overlong or unsafe XDG folder is not an error: the temporary folder is tried
    // instead.
    if (environment.xdgRuntimeDir.starts_with('/') && environment.xdgRuntimeDir.size() < kMaxFolderBytes &&
        isPrivateFolder(environment.xdgRuntimeDir, environment.user))
        return withSlash(environment.xdgRuntimeDir);

    // TMPDIR gets half the budget (under 30 bytes) because "wenlark-<uid>" follows it; TMPDIR
    // "/var/tmp" and uid 1000 give "/var/tmp/wenlark-1000/".
    const std::string base = environment.tmpDir.starts_with('/') && environment.tmpDir.size() < kMaxFolderBytes / 2
                                 ? withSlash(environment.tmpDir)
                                 : std::string("/tmp/");
    const std::string folder = base + "wenlark-" + std::to_string(environment.user);
    // Made with no rights for others from the start; an existing one is only
    // taken when it passes the same test.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    if (!isPrivateFolder(folder, environment.user))
        return std::nullopt;
    return folder + '/';
}

ExclusiveLock::ExclusiveLock(const std::string& path)
    : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600))
{
    struct stat info {};
    // O_NOFOLLOW already refuses a final symbolic link; a descriptor on anything other than a
    // regular file is closed here, so isOpen is false and tryLock always fails.
    if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(m_fd);
        m_fd = -1;
    }
}

ExclusiveLock::~ExclusiveLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // gives the lock back
}

bool ExclusiveLock::tryLock()
{
    // A second call while the lock is held answers true without another flock.
    if (m_held)
        return true;
    if (m_fd < 0)
        return false;
    int result = 0;
    // Only an interrupting signal is retried; with LOCK_NB a lock held by another process fails at
    // once, leaving m_held false.
    do
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    m_held = result == 0;
    return m_held;
}

std::optional<uid_t> peerUser(int socketDescriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // A negative descriptor, a failed SO_PEERCRED query or a reply shorter than a whole ucred all
    // give nothing.
    if (socketDescriptor < 0 || ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

std::optional<std::string> handedPath(std::string_view line)
{
    // The "+ 1" counts the "\n" that has already been removed, so the limit is 12288 bytes: three
    // for each byte of a 4096-byte path.
    if (line.size() + 1 > kMaxHandOverLineBytes)
        return std::nullopt;
    std::string path;
    path.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (isPlainByte(line[i])) {
            path += line[i];
            continue;
        }
        // An escape needs two characters after '%': a line ending in "%2" is refused.
        if (line[i] != '%' || i + 2 >= line.size())
            return std::nullopt;
        const int high = hexDigit(line[i + 1]);
        const int low = hexDigit(line[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%2F" gives 2 * 16 + 15 = 47, "/"; i then skips both digits.
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // The empty line returns before the absolute-path test, which it would otherwise fail.
    if (path.empty())
        return path;
    // These checks run on the decoded bytes, so "%00" is caught here as a NUL.
    if (path.front() != '/' || path.size() > kMaxHandedPathBytes || path.find('\0') != std::string::npos)
        return std::nullopt;
    return path;
}

} // namespace wenlark
