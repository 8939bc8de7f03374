#include "base/AtomicFile.h"
#include "base/FileNames.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/FileDescriptor.h"
#include "base/FileMessages.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

constexpr int kNameAttempts = 100;
constexpr int kMaxLinkHops = 40; // the system's own limit
constexpr std::string_view kTemporarySuffix = ".wenlark-tmp";

// The longest prefix of a UTF-8 file name that fits `budget` bytes without
// cutting a character in two.
std::string_view cutName(std::string_view name, size_t budget)
{
    if (name.size() <= budget)
        return name;
    size_t end = budget;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

// "<folder>/.<name>.<pid>-<n>.wenlark-tmp", the name cut so the whole stays a
// legal file name however long the target's is.
std::string temporaryPath(std::string_view folder, std::string_view name, unsigned attempt)
{
    std::string tail(1, '.');
    tail += std::to_string(::getpid());
    tail += '-';
    tail += std::to_string(attempt);
    tail += kTemporarySuffix;
    std::string path(folder);
    path += '.';
    path += cutName(name, NAME_MAX - 1 - tail.size());
    path += tail;
    return path;
}

bool writeFully(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = ENOSPC; // a regular file takes at least one byte or says why not
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The file a chain of symbolic links ends at, which may not exist yet; the
// path itself when it is no link. Empty when the links go round in a loop.
std::string followLinks(std::string path)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size())
            return path;
        target.resize(static_cast<size_t>(length));
        if (target.front() != '/') {
            // A relative link counts from the link's own folder.
            const size_t slash = path.rfind('/');
            target.insert(0, slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
        }
        path = std::move(target);
    }
    return {};
}

// "<pid>" of a name "." + anything + ".<pid>-<n>.wenlark-tmp"; 0 when the name
// is not one of ours.
pid_t writerOfTemporary(std::string_view name)
{
    if (name.size() <= kTemporarySuffix.size() || name.front() != '.' || !name.ends_with(kTemporarySuffix))
        return 0;
    name.remove_suffix(kTemporarySuffix.size());
    const size_t dot = name.rfind('.');
    if (dot == 0 || dot == std::string_view::npos)
        return 0;
    const std::string_view tail = name.substr(dot + 1);
    const size_t dash = tail.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == tail.size())
        return 0;
    long long pid = 0;
    for (size_t i = 0; i < tail.size(); ++i) {
        const char c = tail[i];
        if (i == dash)
            continue;
        if (c < '0' || c > '9')
            return 0;
        if (i < dash) {
            pid = pid * 10 + (c - '0');
            if (pid > INT_MAX)
                return 0;
        }
    }
    return static_cast<pid_t>(pid);
}

// Makes the rename itself lasting; 0 or the errno of the failure. Some file
// systems cannot sync a folder and say so; the rename is then as safe as they
// make it.
int syncFolder(const std::string& folder)
{
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isOpen()) {
        // A folder one may write but not list still took the rename.
        return errno == EACCES ? 0 : errno;
    }
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return errno;
    return 0;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const std::u16string& target) : m_target(target), m_nativeTarget(nativePath(target))
{
}

AtomicFileWriter::AtomicFileWriter(const FilePath& target) : m_target(target.text()), m_nativeTarget(target.native()) {}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

Status AtomicFileWriter::fail(int error)
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_committed && !m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    m_failure = Status::failure(cannotCreateFileMessage(m_target, error), error);
    return *m_failure;
}

Status AtomicFileWriter::open(std::optional<mode_t> mode)
{
    if (m_failure)
        return *m_failure;
    if (m_fd >= 0 || m_committed)
        return fail(EBUSY);
    if (m_nativeTarget.empty())
        return fail(ENOENT);
    // The system would stop at the NUL and write another file.
    if (m_nativeTarget.find('\0') != std::string::npos)
        return fail(EINVAL);
    // A settings file that a dotfile manager keeps elsewhere is a link: the
    // link stays, and the file it points at is replaced in its own folder.
    m_nativeTarget = followLinks(std::move(m_nativeTarget));
    if (m_nativeTarget.empty())
        return fail(ELOOP);
    const size_t slash = m_nativeTarget.rfind('/');
    m_folder = slash == std::string::npos ? std::string() : m_nativeTarget.substr(0, slash + 1);
    const std::string_view name = std::string_view(m_nativeTarget).substr(m_folder.size());
    if (name.empty())
        return fail(EISDIR);

    // Numbers count on across writers, so a name left by a crash of this
    // very process id costs at most one more try.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string path = temporaryPath(m_folder, name, counter.fetch_add(1));
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = std::move(path);
            break;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    if (m_fd < 0)
        return fail(EEXIST);
    if (mode && ::fchmod(m_fd, *mode) != 0)
        return fail(errno);
    return Status::success();
}

Status AtomicFileWriter::append(std::string_view bytes)
{
    if (m_failure)
        return *m_failure;
    if (m_fd < 0)
        return fail(EBADF);
    if (!writeFully(m_fd, bytes))
        return fail(errno);
    return Status::success();
}

Status AtomicFileWriter::commit(std::optional<struct stat>* written)
{
    if (written)
        written->reset();
    if (m_failure)
        return *m_failure;
    if (m_fd < 0)
        return fail(EBADF);
    // On disk before it takes the target's name, so not even a crash leaves a cut file.
    if (::fsync(m_fd) != 0)
        return fail(errno);
    struct stat own {};
    const bool ownKnown = written && ::fstat(m_fd, &own) == 0;
    const int fd = std::exchange(m_fd, -1);
    // A delayed write error shows up here.
    if (::close(fd) != 0)
        return fail(errno);
    if (::rename(m_temporary.c_str(), m_nativeTarget.c_str()) != 0)
        return fail(errno);
    m_committed = true;
    m_temporary.clear();
    if (const int error = syncFolder(m_folder))
        return fail(error);
    // The rename changed the file's ctime, so the target is looked at again;
    // it is ours only if it is still the very file written.
    struct stat now {};
    if (ownKnown && ::stat(m_nativeTarget.c_str(), &now) == 0 && now.st_dev == own.st_dev && now.st_ino == own.st_ino &&
        now.st_size == own.st_size && now.st_mtim.tv_sec == own.st_mtim.tv_sec &&
        now.st_mtim.tv_nsec == own.st_mtim.tv_nsec)
        *written = now;
    return Status::success();
}

namespace {

template <typename Target>
Status replaceThrough(const Target& target, std::string_view bytes, std::optional<mode_t> mode,
                      std::optional<struct stat>* written)
{
    if (written)
        written->reset();
    AtomicFileWriter writer(target);
    if (Status opened = writer.open(mode); !opened.ok())
        return opened;
    if (Status appended = writer.append(bytes); !appended.ok())
        return appended;
    return writer.commit(written);
}

} // namespace

Status replaceFileAtomically(const std::u16string& target, std::string_view bytes, std::optional<mode_t> mode,
                             std::optional<struct stat>* written)
{
    return replaceThrough(target, bytes, mode, written);
}

Status replaceFileAtomically(const FilePath& target, std::string_view bytes, std::optional<mode_t> mode,
                             std::optional<struct stat>* written)
{
    return replaceThrough(target, bytes, mode, written);
}

int removeAbandonedTemporaryFiles(const std::u16string& folder)
{
    const std::string nativeFolder = nativePath(folder);
    DIR* listing = ::opendir(nativeFolder.empty() ? "." : nativeFolder.c_str());
    if (!listing)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const pid_t writer = writerOfTemporary(entry->d_name);
        if (writer <= 0)
            continue;
        // Only a writer that is gone; a running one (or one we may not signal)
        // may still rename its file.
        if (::kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::unlinkat(::dirfd(listing), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

} // namespace wenlark
