#include "settings/ProgramFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include "base/FileMessages.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kUserFolderName[] = u"Wenlark";
constexpr std::string_view kStagingRandomPart = "XXXXXX";

// ".<name>-<pid>-": the start of a staging folder's name, which tells whose it is.
std::string stagingPrefix(const fs::path& target, pid_t writer)
{
    return "." + target.filename().string() + "-" + std::to_string(writer) + "-";
}

// The writer of a staging folder for `target` named `name`; 0 when the name is not one.
pid_t stagingWriter(const fs::path& target, std::string_view name)
{
    const std::string start = "." + target.filename().string() + "-";
    if (!name.starts_with(start) || name.size() <= start.size() + kStagingRandomPart.size() + 1)
        return 0;
    name.remove_prefix(start.size());
    const std::string_view random = name.substr(name.size() - kStagingRandomPart.size());
    name.remove_suffix(kStagingRandomPart.size());
    if (!name.ends_with('-') || random.find('/') != std::string_view::npos)
        return 0;
    name.remove_suffix(1);
    long long pid = 0;
    for (const char c : name) {
        if (c < '0' || c > '9' || pid > 1'000'000'000)
            return 0;
        pid = pid * 10 + (c - '0');
    }
    return static_cast<pid_t>(pid);
}

std::u16string withSlash(std::u16string path)
{
    if (path.empty() || path.back() != u'/')
        path += u'/';
    return path;
}

std::string lowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// What a new user folder takes over: the picture folder, spelt in any case,
// and the books beside it.
bool isTakenOver(const fs::directory_entry& entry)
{
    std::error_code error;
    const std::string name = lowerAscii(entry.path().filename().string());
    if (entry.is_directory(error))
        return name == "jpg";
    return entry.is_regular_file(error) && name.size() > 4 && name.ends_with(".txt");
}

// The copy is the user's own: an installed file is read-only, and the user
// replaces pictures and books in this folder.
std::error_code copyAsOwn(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    if (fs::is_directory(from, error)) {
        fs::create_directory(to, error);
        for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
            if (std::error_code entryError = copyAsOwn(it->path(), to / it->path().filename()))
                return entryError;
        }
        return error;
    }
    if (!fs::is_regular_file(from, error))
        return error;
    fs::copy_file(from, to, error);
    if (!error)
        fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
    return error;
}

Status copyTakenOver(const fs::path& source, const fs::path& target)
{
    std::error_code error;
    for (fs::directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
        if (!isTakenOver(*it))
            continue;
        if (std::error_code copyError = copyAsOwn(it->path(), target / it->path().filename()))
            return Status::failure(cannotCreateFileMessage(fromPath(target / it->path().filename()), copyError.value()),
                                   copyError.value());
    }
    if (error)
        return Status::failure(cannotOpenFileMessage(fromPath(source), error.value()), error.value());
    return Status::success();
}

} // namespace

ProgramFolder chooseProgramFolder(const ProgramFolderFacts& facts)
{
    const ProgramFolder beside{ProgramFolderKind::BesideExecutable, facts.executableFolder, {}};
    if (!facts.userDataHome)
        return beside; // nowhere else to go; the start-up checks and writes say what is wrong
    const std::u16string userFolder = *facts.userDataHome + kUserFolderName + u"/";
    // An installed tree is shared, even when this user (root) could write into it.
    if (facts.installedData)
        return {ProgramFolderKind::UserData, userFolder, *facts.installedData};
    if (facts.executableFolderWritable)
        return beside;
    // A copy unpacked where this user cannot write seeds the user folder itself.
    return {ProgramFolderKind::UserData, userFolder, facts.executableFolder};
}

DataHomeEnvironment DataHomeEnvironment::ofProcess()
{
    DataHomeEnvironment environment;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"))
        environment.xdgDataHome = xdg;
    if (const char* home = std::getenv("HOME"))
        environment.home = home;
    if (environment.home.empty()) {
        if (const passwd* account = getpwuid(getuid()); account && account->pw_dir)
            environment.home = account->pw_dir;
    }
    return environment;
}

std::optional<std::u16string> userDataHome(const DataHomeEnvironment& environment)
{
    if (environment.xdgDataHome.starts_with('/'))
        return withSlash(fromUtf8(environment.xdgDataHome));
    if (environment.home.starts_with('/'))
        return withSlash(fromUtf8(environment.home)) + u".local/share/";
    return std::nullopt;
}

bool canCreateFilesIn(const std::u16string& folder)
{
    std::string probe = (toPath(folder) / ".wenlark-probe-XXXXXX").string();
    const int fd = mkstemp(probe.data());
    if (fd < 0)
        return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

ProgramFolder locateProgramFolder(const std::u16string& executableFolder, const std::u16string& dataFromExecutable,
                                  const DataHomeEnvironment& environment)
{
    ProgramFolderFacts facts;
    facts.executableFolder = withSlash(executableFolder);
    facts.userDataHome = userDataHome(environment);
    std::error_code error;
    const fs::path installed = (toPath(facts.executableFolder) / toPath(dataFromExecutable)).lexically_normal();
    if (fs::is_directory(installed, error))
        facts.installedData = withSlash(fromPath(installed));
    else
        facts.executableFolderWritable = canCreateFilesIn(facts.executableFolder);
    return chooseProgramFolder(facts);
}

Status createUserFolder(const ProgramFolder& folder)
{
    if (folder.kind != ProgramFolderKind::UserData)
        return Status::success();
    removeAbandonedStagingFolders(folder);
    const fs::path target = toPath(folder.path).parent_path(); // without the final "/"
    std::error_code error;
    if (fs::exists(target, error))
        return Status::success();
    fs::create_directories(target.parent_path(), error);
    if (error)
        return Status::failure(cannotCreateFileMessage(fromPath(target.parent_path()), error.value()), error.value());

    // Filled under a hidden name that tells whose it is, and renamed into place in one step.
    std::string staging = target.parent_path() / stagingPrefix(target, ::getpid());
    staging += kStagingRandomPart;
    if (!mkdtemp(staging.data()))
        return Status::failure(cannotCreateFileMessage(folder.path, errno), errno);
    Status copied = copyTakenOver(toPath(folder.source), staging);
    if (copied.ok()) {
        fs::rename(staging, target, error);
        // A second start that got there first made the same folder.
        if (error && fs::is_directory(target))
            error.clear();
        if (error)
            copied = Status::failure(cannotCreateFileMessage(folder.path, error.value()), error.value());
    }
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    return copied;
}

int removeAbandonedStagingFolders(const ProgramFolder& folder)
{
    if (folder.kind != ProgramFolderKind::UserData)
        return 0;
    const fs::path target = toPath(folder.path).parent_path();
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(target.parent_path(), error), end; !error && it != end; it.increment(error)) {
        const pid_t writer = stagingWriter(target, it->path().filename().native());
        if (writer <= 0)
            continue;
        // Only a writer that is gone; a running one (or one we may not signal)
        // may still be filling it.
        if (::kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        std::error_code ignored;
        if (!it->is_symlink(ignored) && it->is_directory(ignored) && fs::remove_all(it->path(), ignored) > 0)
            ++removed;
    }
    return removed;
}

std::optional<std::u16string> runningExecutableFolder()
{
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error || !executable.is_absolute())
        return std::nullopt;
    return withSlash(fromPath(executable.parent_path()));
}

} // namespace wenlark
