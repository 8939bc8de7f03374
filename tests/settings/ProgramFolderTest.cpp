/*
 * Tests how the program finds the folder that holds its pictures and books, and how that folder is
 * filled on the first start. chooseProgramFolder decides from plain facts about the executable's
 * folder, and userDataHome derives the data home from XDG_DATA_HOME and HOME. locateProgramFolder
 * combines both with a relative path to the installed data. createUserFolder then copies that data
 * into a per-user folder through a hidden staging folder whose name holds a process id. The
 * InstalledTree fixture builds a prefix/bin beside prefix/share/wenlark in a temporary folder, and
 * its TearDown gives write permission back so the tree can be removed.
 */
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "base/Utf.h"
#include "settings/ProgramFolder.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;

TEST(ProgramFolder, ChoiceFollowsTheTreeTheExecutableSitsIn)
{
    // Each case pairs the facts handed to chooseProgramFolder with the kind, path and source
    // expected back; what names the case in failure output.
    struct Case {
        const char* what;
        ProgramFolderFacts facts;
        // The second member of expected is the chosen folder and the third is the folder to copy
        // from, which is empty when nothing is to be copied.
        ProgramFolder expected;
    };
    // clang-format off
    const Case cases[] = {
        // The build's own folder, or a copy unpacked into a folder of one's own.
        {.what = "writable folder of its own",
         .facts = {.executableFolder = u"/home/a/Wenlark/", .executableFolderWritable = true,
                   .installedData = std::nullopt, .userDataHome = u"/home/a/.local/share/"},
         .expected = {ProgramFolderKind::BesideExecutable, u"/home/a/Wenlark/", u""}},
        {.what = "installed under /usr",
         .facts = {.executableFolder = u"/usr/bin/", .executableFolderWritable = false,
                   .installedData = u"/usr/share/wenlark/", .userDataHome = u"/home/a/.local/share/"},
         .expected = {ProgramFolderKind::UserData, u"/home/a/.local/share/Wenlark/", u"/usr/share/wenlark/"}},
        // Root can write into /usr/bin, and a user into ~/.local/bin: neither is a
        // program folder, whatever the writability says.
        {.what = "installed where this user can write",
         .facts = {.executableFolder = u"/home/a/.local/bin/", .executableFolderWritable = true,
                   .installedData = u"/home/a/.local/share/wenlark/", .userDataHome = u"/home/a/.local/share/"},
         .expected = {ProgramFolderKind::UserData, u"/home/a/.local/share/Wenlark/",
                      u"/home/a/.local/share/wenlark/"}},
        {.what = "unpacked where this user cannot write",
         .facts = {.executableFolder = u"/opt/Wenlark/", .executableFolderWritable = false,
                   .installedData = std::nullopt, .userDataHome = u"/data/b/"},
         .expected = {ProgramFolderKind::UserData, u"/data/b/Wenlark/", u"/opt/Wenlark/"}},
        {.what = "no home to go to",
         .facts = {.executableFolder = u"/usr/bin/", .executableFolderWritable = false,
                   .installedData = u"/usr/share/wenlark/", .userDataHome = std::nullopt},
         .expected = {ProgramFolderKind::BesideExecutable, u"/usr/bin/", u""}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // All cases share one loop, so SCOPED_TRACE adds the case name to any failure reported by
        // the checks below.
        SCOPED_TRACE(c.what);
        // For the /opt/Wenlark case, the folder is not writable and nothing is installed, so
        // Wenlark/ is appended to the data home /data/b/ and the executable's own folder becomes
        // the source.
        const ProgramFolder chosen = chooseProgramFolder(c.facts);
        EXPECT_EQ(chosen.kind, c.expected.kind);
        EXPECT_EQ(toUtf8(chosen.path), toUtf8(c.expected.path));
        EXPECT_EQ(toUtf8(chosen.source), toUtf8(c.expected.source));
    }
}

TEST(ProgramFolder, UserDataHomeFollowsTheBaseDirectoryRules)
{
    struct Case {
        const char* what;
        DataHomeEnvironment environment;
        std::optional<std::u16string> expected;
    };
    // clang-format off
    const Case cases[] = {
        {.what = "XDG_DATA_HOME set",
         .environment = {.xdgDataHome = "/data/a", .home = "/home/a"}, .expected = u"/data/a/"},
        {.what = "XDG_DATA_HOME with its slash",
         .environment = {.xdgDataHome = "/data/a/", .home = "/home/a"}, .expected = u"/data/a/"},
        {.what = "unset: the default under HOME",
         .environment = {.xdgDataHome = "", .home = "/home/a"}, .expected = u"/home/a/.local/share/"},
        // A relative value is to be ignored; taken as it is it would follow the working folder.
        {.what = "relative XDG_DATA_HOME",
         .environment = {.xdgDataHome = "share", .home = "/home/a"}, .expected = u"/home/a/.local/share/"},
        {.what = "no home at all",
         .environment = {.xdgDataHome = "", .home = ""}, .expected = std::nullopt},
        {.what = "relative HOME",
         .environment = {.xdgDataHome = "", .home = "home/a"}, .expected = std::nullopt},
        {.what = "non-ASCII names",
         .environment = {.xdgDataHome = "", .home = "/home/读者"}, .expected = u"/home/读者/.local/share/"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The environment is passed in as a value, not read from the process, so each case sets
        // both variables directly, with an empty string standing for unset; "/data/a" and
        // "/data/a/" both come back as "/data/a/".
        const std::optional<std::u16string> home = userDataHome(c.environment);
        // An ASSERT ends the test on a presence mismatch, so the dereferences below never meet an
        // empty optional.
        ASSERT_EQ(home.has_value(), c.expected.has_value());
        if (home) {
            EXPECT_EQ(toUtf8(*home), toUtf8(*c.expected));
        }
    }
}

TEST(ProgramFolder, WritabilityIsFoundByCreatingAFile)
{
    test::TempDir dir;
    // dir.folder() ends in a slash, which the appended "missing/" below relies on.
    EXPECT_TRUE(canCreateFilesIn(fromUtf8(dir.folder())));
    // The check works by really creating a file, so it must also delete it; an empty folder shows
    // that it did.
    EXPECT_TRUE(fs::is_empty(dir.path())) << "the probe file was left behind";
    EXPECT_FALSE(canCreateFilesIn(fromUtf8(dir.folder() + "missing/")));

    // GTEST_SKIP ends the test here, after the checks above have already run and counted.
    if (geteuid() == 0)
        GTEST_SKIP() << "root creates files in a folder without write permission";
    // The folder is empty at this point, so removing it later needs write access only to its
    // parent.
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(canCreateFilesIn(fromUtf8(dir.folder())));
}

// An installed tree in a temporary folder: <prefix>/bin beside <prefix>/share/wenlark.
class InstalledTree : public ::testing::Test {
protected:
    // Builds the bin folder and an installed data tree that holds a picture folder, a picture with
    // a non-ASCII name and a guide file, so that the copy is also checked on names outside ASCII.
    void SetUp() override
    {
        fs::create_directories(m_dir.path() / "prefix/bin");
        fs::create_directories(data() / "Jpg");
        test::writeBytes(data() / "Jpg/Style1.jpeg", "picture one");
        test::writeBytes(data() / "Jpg/宣纸.jpg", "a background");
        test::writeBytes(data() / "使用说明.txt", "the guide");
    }

    // Installed files are read-only, for everyone.
    void makeDataReadOnly() { setWritable(false); }
    // Without write permission the read-only files and folders could block the removal of the
    // temporary folder.
    void TearDown() override { setWritable(true); }

    // Seen from binFolder, this is ../share/wenlark, the relative path that every locate call
    // below passes.
    fs::path data() const { return m_dir.path() / "prefix/share/wenlark"; }
    std::u16string binFolder() const { return fromUtf8(m_dir.folder() + "prefix/bin"); }
    // XDG_DATA_HOME is an absolute folder inside the temporary folder, so it takes precedence over
    // HOME and the user folder always lands under m_dir, never in a real home.
    DataHomeEnvironment environment() const { return {.xdgDataHome = m_dir.folder() + "home/data", .home = "/none"}; }
    // The user folder is the data home with Wenlark appended, as the choice cases above show.
    fs::path userFolder() const { return m_dir.path() / "home/data/Wenlark"; }

    test::TempDir m_dir;

private:
    // Adds or removes the write bits for owner, group and others on the data folder and on every
    // entry below it. Errors go into ignored instead of being thrown, so TearDown still works
    // after a test has deleted the tree.
    void setWritable(bool writable)
    {
        const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        const auto options = writable ? fs::perm_options::add : fs::perm_options::remove;
        std::error_code ignored;
        fs::permissions(data(), write, options, ignored);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data(), ignored))
            fs::permissions(entry.path(), write, options, ignored);
    }
};

// True when the owner's write bit is set; fs::status follows symlinks.
bool ownerCanWrite(const fs::path& path)
{
    return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
}

TEST_F(InstalledTree, TheInstalledDataIsFoundBesideTheBinFolder)
{
    // With the tree present, the user folder is chosen and the installed data becomes the source;
    // both paths come back with a trailing slash.
    const ProgramFolder installed = locateProgramFolder(binFolder(), u"../share/wenlark", environment());
    EXPECT_EQ(installed.kind, ProgramFolderKind::UserData);
    EXPECT_EQ(toUtf8(installed.path), userFolder().string() + "/");
    EXPECT_EQ(toUtf8(installed.source), data().string() + "/");

    // The build's program folder has no installed tree beside it.
    fs::remove_all(data());
    // With the data tree gone, the bin folder itself is chosen, since it is writable here.
    const ProgramFolder portable = locateProgramFolder(binFolder(), u"../share/wenlark", environment());
    EXPECT_EQ(portable.kind, ProgramFolderKind::BesideExecutable);
    EXPECT_EQ(toUtf8(portable.path), toUtf8(binFolder()) + "/");
}

TEST_F(InstalledTree, TheFirstStartCopiesThePicturesAndBooksOnly)
{
    // A top-level file that is neither the picture folder nor the guide, added before the tree is
    // made read-only.
    test::writeBytes(m_dir.path() / "prefix/share/wenlark/README", "not for the reader");
    makeDataReadOnly();
    const ProgramFolder folder = locateProgramFolder(binFolder(), u"../share/wenlark", environment());
    // createUserFolder returns a Status, and ok() is the success check.
    ASSERT_TRUE(createUserFolder(folder).ok());

    EXPECT_EQ(test::readBytes(userFolder() / "Jpg/Style1.jpeg"), "picture one");
    EXPECT_EQ(test::readBytes(userFolder() / "Jpg/宣纸.jpg"), "a background");
    EXPECT_EQ(test::readBytes(userFolder() / "使用说明.txt"), "the guide");
    EXPECT_FALSE(fs::exists(userFolder() / "README"));
    // Read-only copies would keep the user from choosing another picture or
    // importing a book over the guide.
    for (const char* copy : {"Jpg", "Jpg/Style1.jpeg", "使用说明.txt"})
        EXPECT_TRUE(ownerCanWrite(userFolder() / copy)) << copy;
    // Only the folder itself beside it: the hidden one it was filled in is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(userFolder().parent_path()), fs::directory_iterator()), 1);
}

TEST_F(InstalledTree, ALaterStartLeavesTheUserFolderAsTheUserLeftIt)
{
    const ProgramFolder folder = locateProgramFolder(binFolder(), u"../share/wenlark", environment());
    ASSERT_TRUE(createUserFolder(folder).ok());
    fs::remove(userFolder() / "使用说明.txt");
    test::writeBytes(userFolder() / "Jpg/Style1.jpeg", "the user's own picture");

    // The second call finds the user folder already there and copies nothing, so the deleted guide
    // stays deleted and the replaced picture keeps the user's bytes.
    ASSERT_TRUE(createUserFolder(folder).ok());
    EXPECT_FALSE(fs::exists(userFolder() / "使用说明.txt"));
    EXPECT_EQ(test::readBytes(userFolder() / "Jpg/Style1.jpeg"), "the user's own picture");
}

TEST_F(InstalledTree, AFolderThatCannotBeMadeIsReportedAndNothingIsLeft)
{
    // A file where the data home's folder should be.
    fs::create_directories(m_dir.path() / "home");
    // home/data is the data home itself, so the Wenlark folder would have to be made inside a
    // file.
    test::writeBytes(m_dir.path() / "home/data", "a file");
    const ProgramFolder folder = locateProgramFolder(binFolder(), u"../share/wenlark", environment());
    const Status created = createUserFolder(folder);
    EXPECT_FALSE(created.ok());
    // Only the substring home/data is required, so the check holds whatever wording surrounds the
    // path in the message.
    EXPECT_NE(toUtf8(created.message()).find("home/data"), std::string::npos) << toUtf8(created.message());
    // The file in the way keeps its bytes and is not replaced.
    EXPECT_EQ(test::readBytes(m_dir.path() / "home/data"), "a file");
}

TEST_F(InstalledTree, StagingFoldersOfDeadStartsAreRemoved)
{
    // A process id that is surely gone: a child that has ended and was reaped.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const fs::path home = m_dir.path() / "home/data";
    // clang-format off
    const struct {
        // The name of the folder made in the data home.
        std::string name;
        // Whether createUserFolder is expected to delete it.
        bool removed;
        // What the case guards against, printed when its check fails.
        const char* catches;
    } entries[] = {
        {".Wenlark-" + std::to_string(child) + "-a1B2c3", true, "a start killed while filling it"},
        {".Wenlark-" + std::to_string(::getpid()) + "-a1B2c3", false, "a start still filling it"},
        {".Wenlark-1-a1B2c3", false, "a writer we may not signal or that runs"},
        {".Other-" + std::to_string(child) + "-a1B2c3", false, "another program's folder"},
        {".Wenlark-x" + std::to_string(child) + "-a1B2c3", false, "not a process id"},
        {"Wenlark-" + std::to_string(child) + "-a1B2c3", false, "not hidden: the user's own"},
    };
    // clang-format on
    for (const auto& entry : entries) {
        // Each folder gets a half-filled picture folder, so it vanishes only if the removal takes
        // its contents as well.
        fs::create_directories(home / entry.name / "Jpg");
        test::writeBytes(home / entry.name / "Jpg/Style1.jpeg", "half a copy");
    }
    const ProgramFolder folder = locateProgramFolder(binFolder(), u"../share/wenlark", environment());
    // Creating the user folder also sweeps the data home. Only the hidden .Wenlark-<pid>-<suffix>
    // folder whose pid names no process is removed. The folder of this process and the folder of
    // pid 1 stay.
    ASSERT_TRUE(createUserFolder(folder).ok());
    for (const auto& entry : entries)
        EXPECT_EQ(fs::exists(home / entry.name), !entry.removed) << entry.catches;
    // The sweep does not stop the new user folder from being filled as usual.
    EXPECT_EQ(test::readBytes(userFolder() / "使用说明.txt"), "the guide");
    // A later start, the folder made, still clears what a dead start left.
    fs::create_directories(home / entries[0].name);
    // Called directly, the sweep returns how many folders it removed; only the recreated dead
    // start qualifies, since the five survivors are unchanged.
    EXPECT_EQ(removeAbandonedStagingFolders(folder), 1);
}

TEST(ProgramFolder, TheRunningExecutableIsFoundAsBytes)
{
    // The folder of the running test binary, ending in a slash.
    const std::optional<std::u16string> folder = runningExecutableFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->back(), u'/');
    EXPECT_TRUE(fs::exists(toPath(*folder)));
    // Appending a name and taking its parent compares the folder, converted back by toPath, with
    // the folder of /proc/self/exe, whatever bytes its name holds.
    EXPECT_EQ(toPath(*folder + u"x").parent_path(), fs::read_symlink("/proc/self/exe").parent_path());
}

TEST_F(InstalledTree, NothingIsMadeBesideTheExecutable)
{
    // A folder beside the executable has no source, so createUserFolder reports success without
    // making anything, even at a path where a user folder would go.
    const ProgramFolder beside{ProgramFolderKind::BesideExecutable, fromUtf8(userFolder().string() + "/"), {}};
    EXPECT_TRUE(createUserFolder(beside).ok());
    EXPECT_FALSE(fs::exists(userFolder()));
}

} // namespace
} // namespace wenlark
