/*
 * Covers replacing a file through a hidden temporary file in the target's folder, named after the
 * target and the process id, which only a commit puts in place. Until that commit, and after any
 * failure, the old file stays unchanged. Both replaceFileAtomically in one call and
 * AtomicFileWriter's open, append and commit steps are checked. The tests cover permissions under
 * a restrictive umask, names up to the 255-byte limit, symbolic links and link loops, and the
 * exact error messages. They also check removeAbandonedTemporaryFiles, which deletes only the
 * temporary files left by processes that no longer exist. Each test runs in a fresh TempDir, and
 * its leftovers are counted by listing that directory.
 */
#include "base/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Lists every entry, hidden ones included, sorted by name so that the comparisons do not depend on
// the order the directory returns.
std::vector<std::string> entriesOf(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicFileTest : public ::testing::Test {
protected:
    fs::path target() const { return m_dir.path() / "Style3.jpeg"; }
    std::u16string targetText() const { return fromPath(target()); }

    test::TempDir m_dir;
};

// The old content is longer than the new, so any leftover tail of it would show. A missing target
// with empty content must still end up as a file.
TEST_F(AtomicFileTest, ReplacesTheFileAndLeavesNothingBeside)
{
    test::writeBytes(target(), "old content, longer than the new one");
    ASSERT_TRUE(replaceFileAtomically(targetText(), "new").ok());
    EXPECT_EQ(test::readBytes(target()), "new");
    EXPECT_EQ(entriesOf(m_dir.path()), std::vector<std::string>{"Style3.jpeg"});

    ASSERT_TRUE(replaceFileAtomically(fromPath(m_dir.path() / "fresh.txt"), "").ok()) << "a new, empty file";
    EXPECT_TRUE(fs::is_regular_file(m_dir.path() / "fresh.txt"));
    EXPECT_EQ(fs::file_size(m_dir.path() / "fresh.txt"), 0u);
}

// The umask is restored before any ASSERT, because an early return would otherwise leave 077 in
// force for later tests.
TEST_F(AtomicFileTest, GivesTheModeAskedForWhateverTheUmask)
{
    // The settings file keeps the mode of the file it replaces; the umask
    // must not take bits away from it.
    const mode_t oldMask = ::umask(077);
    const Status status = replaceFileAtomically(targetText(), "x", mode_t{0644});
    const Status unmoded = replaceFileAtomically(fromPath(m_dir.path() / "other"), "x");
    ::umask(oldMask);
    ASSERT_TRUE(status.ok());
    ASSERT_TRUE(unmoded.ok());
    EXPECT_EQ(fs::status(target()).permissions(), static_cast<fs::perms>(0644));
    // 0666 with the 077 mask taken away gives 0600.
    EXPECT_EQ(fs::status(m_dir.path() / "other").permissions(), static_cast<fs::perms>(0600))
        << "without a mode, what the umask leaves of 0666";
}

// Two appends go to the temporary file only. The target still reads "old" until commit renames the
// temporary file over it.
TEST_F(AtomicFileTest, TheTargetStaysOldUntilTheCommit)
{
    test::writeBytes(target(), "old");
    AtomicFileWriter writer(targetText());
    ASSERT_TRUE(writer.open().ok());
    ASSERT_TRUE(writer.append("first ").ok());
    ASSERT_TRUE(writer.append("second").ok());
    EXPECT_EQ(test::readBytes(target()), "old");

    // Hidden, named after the target and this process, and never taken for a
    // book, a picture or a settings file.
    const std::vector<std::string> entries = entriesOf(m_dir.path());
    ASSERT_EQ(entries.size(), 2u);
    // Exactly two entries exist, so the temporary file is whichever one is not the target.
    const std::string& temporary = entries[0] == "Style3.jpeg" ? entries[1] : entries[0];
    // rfind at position 0 returning 0 is a starts-with check for a name of the form
    // ".<target>.<pid>-…".
    EXPECT_EQ(temporary.rfind(".Style3.jpeg." + std::to_string(::getpid()) + "-", 0), 0u) << temporary;
    EXPECT_TRUE(temporary.ends_with(".wenlark-tmp")) << temporary;

    ASSERT_TRUE(writer.commit().ok());
    EXPECT_EQ(test::readBytes(target()), "first second");
    EXPECT_EQ(entriesOf(m_dir.path()), std::vector<std::string>{"Style3.jpeg"});
}

// The writer leaves scope without a commit, so its destructor must delete the temporary file and
// leave the target as it was.
TEST_F(AtomicFileTest, AnAbandonedWriterRemovesItsTemporaryFile)
{
    test::writeBytes(target(), "old");
    {
        AtomicFileWriter writer(targetText());
        ASSERT_TRUE(writer.open().ok());
        ASSERT_TRUE(writer.append("never committed").ok());
    }
    EXPECT_EQ(test::readBytes(target()), "old");
    EXPECT_EQ(entriesOf(m_dir.path()), std::vector<std::string>{"Style3.jpeg"});
}

// The UTF-8 lengths are as follows. 85 han characters make 255 bytes and 84 make 252. "a" plus 127
// two-byte characters makes 255 bytes, and "ab" plus 63 four-byte characters makes 254. In the
// last two cases, cutting at a fixed byte count would split a character.
TEST_F(AtomicFileTest, ALongNameStillFindsRoomForItsTemporaryFile)
{
    // Every legal name up to the system's 255 bytes: the temporary name is cut
    // to fit beside the target's, and never in the middle of a character.
    struct Case {
        std::u16string name;
        const char* catches;
    };
    const std::u16string han(1, u'\u4E66');     // 3 bytes in UTF-8
    const std::u16string accent(1, u'\u00E9');  // 2 bytes
    const std::u16string emoji = u"\U0001F4D6"; // 4 bytes
    auto repeat = [](const std::u16string& unit, size_t count) {
        std::u16string text;
        for (size_t i = 0; i < count; ++i)
            text += unit;
        return text;
    };
    // clang-format off
    const Case cases[] = {
        {.name = std::u16string(255, u'a'), .catches = "the longest ASCII name: one byte more in the cut overflows"},
        {.name = std::u16string(254, u'a'), .catches = "an ASCII name one below the limit"},
        {.name = std::u16string(253, u'a'), .catches = "an ASCII name two below the limit"},
        {.name = std::u16string(236, u'a'), .catches = "an ASCII name whose temporary name just needs no cut"},
        {.name = repeat(han, 85), .catches = "255 bytes of three-byte characters"},
        {.name = repeat(han, 84), .catches = "252 bytes of three-byte characters"},
        {.name = u"a" + repeat(accent, 127), .catches = "a cut that falls inside a two-byte character"},
        {.name = u"ab" + repeat(emoji, 63), .catches = "a cut that falls inside a four-byte character"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::u16string path = fromPath(m_dir.path()) + u"/" + c.name;
        const Status status = replaceFileAtomically(path, "text");
        ASSERT_TRUE(status.ok()) << c.catches << ": " << toUtf8(status.message());
        EXPECT_EQ(test::readBytes(toPath(path)), "text") << c.catches;
        // A count of one means no temporary file was left. Each name is removed afterwards, so the
        // next case starts with an empty folder.
        EXPECT_EQ(entriesOf(m_dir.path()).size(), 1u) << c.catches;
        fs::remove(toPath(path));
    }
}

TEST_F(AtomicFileTest, AFailureKeepsTheOldFileAndNamesTheCause)
{
    // Running as root, permissions stop nothing: these are failures root meets too.
    struct Case {
        std::u16string target;
        std::string expectedReason;
        const char* catches;
    };
    // The trailing slash lets the cases build their paths by simple appending, and it also makes
    // the "path without a file name" case.
    const std::u16string folder = fromPath(m_dir.path()) + u"/";
    fs::create_directory(m_dir.path() / "folder.jpeg");
    test::writeBytes(m_dir.path() / "folder.jpeg" / "keep", "kept");
    test::writeBytes(target(), "old");
    // clang-format off
    const Case cases[] = {
        {.target = folder + u"missing/Style3.jpeg", .expectedReason = "No such file or directory",
         .catches = "the folder does not exist"},
        {.target = folder + u"folder.jpeg", .expectedReason = "Is a directory",
         .catches = "the target is a folder, which the rename cannot replace"},
        {.target = folder + u"Style3.jpeg" + u'\0' + u"x", .expectedReason = "Invalid argument",
         .catches = "a NUL would make the system write Style3.jpeg"},
        {.target = folder, .expectedReason = "Is a directory", .catches = "a path without a file name"},
        {.target = u"", .expectedReason = "No such file or directory", .catches = "no path at all"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Status status = replaceFileAtomically(c.target, "new");
        EXPECT_FALSE(status.ok()) << c.catches;
        const std::u16string reason = fromUtf8(c.expectedReason);
        // The message joins the quoted path, as given, with the system's text for the error
        // number.
        EXPECT_EQ(status.message(), u"Cannot create file \"" + c.target + u"\". " + reason) << c.catches;
    }
    // After every failed case, the existing file, the folder's contents and the directory listing
    // are all unchanged, so no temporary file was left behind either.
    EXPECT_EQ(test::readBytes(target()), "old");
    EXPECT_EQ(test::readBytes(m_dir.path() / "folder.jpeg" / "keep"), "kept");
    EXPECT_EQ(entriesOf(m_dir.path()), (std::vector<std::string>{"Style3.jpeg", "folder.jpeg"}));
}

TEST_F(AtomicFileTest, AWriteCutShortIsNeverCommitted)
{
    // A file-size limit fails the write part way, as a full disk does; a
    // commit after that must not put the part in place.
    test::writeBytes(target(), "old");
    // Under the 4096-byte limit, the first 3000 bytes fit, but the second append would reach 6000
    // and is cut short.
    const std::string piece(3000, 'x');
    Status firstAppend = Status::success();
    Status secondAppend = Status::success();
    Status commit = Status::success();
    {
        AtomicFileWriter writer(targetText());
        const test::FileSizeLimit limit(4096);
        ASSERT_TRUE(writer.open().ok());
        firstAppend = writer.append(piece);
        secondAppend = writer.append(piece);
        commit = writer.commit();
    }
    const std::u16string expected = u"Cannot create file \"" + targetText() + u"\". File too large";
    EXPECT_TRUE(firstAppend.ok());
    EXPECT_EQ(secondAppend.message(), expected);
    EXPECT_FALSE(commit.ok());
    // Commit reports the append's failure instead of renaming a file that holds only part of the
    // content.
    EXPECT_EQ(commit.message(), expected) << "the first failure, given again";
    EXPECT_EQ(test::readBytes(target()), "old");
    EXPECT_EQ(entriesOf(m_dir.path()), std::vector<std::string>{"Style3.jpeg"});

    {
        const test::FileSizeLimit limit(4096);
        // The single-call form writes the same 6000 bytes and must fail the same way, with no
        // temporary file left.
        EXPECT_EQ(replaceFileAtomically(targetText(), piece + piece).message(), expected) << "one-shot form";
    }
    EXPECT_EQ(test::readBytes(target()), "old");
    EXPECT_EQ(entriesOf(m_dir.path()), std::vector<std::string>{"Style3.jpeg"});
}

TEST_F(AtomicFileTest, ALinkStaysALinkAndItsTargetIsReplaced)
{
    // A dotfile manager keeps the real file elsewhere and links to it.
    const fs::path store = m_dir.path() / "dotfiles";
    fs::create_directory(store);
    test::writeBytes(store / "Wenlark.ini", "old");
    struct Case {
        fs::path link;
        fs::path pointsAt;
        const char* catches;
    };
    const fs::path chained = m_dir.path() / "chained.ini";
    // This link's text is relative ("dotfiles/…") and is resolved against the link's own folder.
    // The chained link points at it, so writing through the chain reaches the store.
    fs::create_symlink("dotfiles/Wenlark.ini", m_dir.path() / "relative.ini");
    fs::create_symlink(m_dir.path() / "relative.ini", chained);
    // clang-format off
    const Case cases[] = {
        {.link = m_dir.path() / "absolute.ini", .pointsAt = store / "Wenlark.ini", .catches = "the link replaced by a plain file"},
        {.link = m_dir.path() / "relative.ini", .pointsAt = "dotfiles/Wenlark.ini", .catches = "a relative link read from the working folder"},
        {.link = chained, .pointsAt = {}, .catches = "only the first link of a chain followed"},
        {.link = m_dir.path() / "dangling.ini", .pointsAt = store / "new.ini", .catches = "a link to a file not yet made"},
    };
    // clang-format on
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catches);
        // The link is made only if the case names a target and the link does not exist yet. The
        // relative and chained links were already created above.
        if (!c.pointsAt.empty() && !fs::is_symlink(c.link))
            fs::create_symlink(c.pointsAt, c.link);
        const std::string content = "round " + std::to_string(++round);
        ASSERT_TRUE(replaceFileAtomically(fromPath(c.link), content).ok());
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(test::readBytes(c.link), content);
    }
    // Rounds 1 to 3 all wrote through links to this same file, so the last one to arrive is round
    // 3.
    EXPECT_EQ(test::readBytes(store / "Wenlark.ini"), "round 3");
    EXPECT_EQ(test::readBytes(store / "new.ini"), "round 4");
    // The temporary file went to the target's folder and is gone.
    EXPECT_EQ(entriesOf(store), (std::vector<std::string>{"Wenlark.ini", "new.ini"}));
}

TEST_F(AtomicFileTest, ALinkLoopIsRefused)
{
    // Two links point at each other, so resolving either one never reaches a file.
    fs::create_symlink(m_dir.path() / "b.ini", m_dir.path() / "a.ini");
    fs::create_symlink(m_dir.path() / "a.ini", m_dir.path() / "b.ini");
    const Status status = replaceFileAtomically(fromPath(m_dir.path() / "a.ini"), "x");
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.systemError(), ELOOP);
    // The refusal must leave the link itself in place, not replaced by a plain file.
    EXPECT_TRUE(fs::is_symlink(m_dir.path() / "a.ini"));
}

// A process id that is surely gone: a child that has exited and been reaped.
pid_t deadProcessId()
{
    // The child calls _exit at once, so it runs no exit handlers or test teardown. Reaping it with
    // waitpid means the id no longer names a running process, unless the system gives it out
    // again.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Only names of the form ".<target>.<pid>-<number>.wenlark-tmp" whose process is gone are removed.
// The target can be any file name. The live pid and pid 1 still exist, so their files stay.
TEST_F(AtomicFileTest, SweepRemovesOnlyTheFilesOfWritersThatAreGone)
{
    const std::string live = std::to_string(::getpid());
    const std::string dead = std::to_string(deadProcessId());
    struct Case {
        std::string name;
        bool removed;
        const char* catches;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {.name = ".Wenlark.ini." + dead + "-3.wenlark-tmp", .removed = true, .catches = "a dead writer's file kept"},
        {.name = ".Style2.jpeg." + dead + "-0.wenlark-tmp", .removed = true, .catches = "only the settings file swept"},
        {.name = ".Wenlark.ini." + live + "-4.wenlark-tmp", .removed = false, .catches = "a running writer's file removed"},
        {.name = ".Wenlark.ini.1-0.wenlark-tmp", .removed = false, .catches = "a file of a process we may not signal removed"},
        {.name = "Wenlark.ini." + dead + "-3.wenlark-tmp", .removed = false, .catches = "a name that is not hidden"},
        {.name = ".Wenlark.ini." + dead + "-3.tmp", .removed = false, .catches = "another program's temporary file"},
        {.name = ".Wenlark.ini." + dead + ".wenlark-tmp", .removed = false, .catches = "no writer number"},
        {.name = ".Wenlark.ini.x" + dead + "-3.wenlark-tmp", .removed = false, .catches = "a pid that is not a number"},
        {.name = "." + dead + "-3.wenlark-tmp", .removed = false, .catches = "no target name"},
        {.name = "Wenlark.ini", .removed = false, .catches = "the settings file itself"},
    };
    // clang-format on
    for (const Case& c : cases)
        test::writeBytes(m_dir.path() / c.name, "left over");
    // A folder of that form is not a file a writer left.
    const std::string folderName = ".Book." + dead + "-1.wenlark-tmp";
    fs::create_directory(m_dir.path() / folderName);

    const int expected =
        static_cast<int>(std::count_if(cases.begin(), cases.end(), [](const Case& c) { return c.removed; }));
    EXPECT_EQ(removeAbandonedTemporaryFiles(fromPath(m_dir.path())), expected);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(m_dir.path() / c.name), !c.removed) << c.catches;
    // A directory whose name matches the pattern must survive the sweep.
    EXPECT_TRUE(fs::is_directory(m_dir.path() / folderName));
    // A folder that does not exist gives a count of zero instead of an error.
    EXPECT_EQ(removeAbandonedTemporaryFiles(fromPath(m_dir.path() / "missing")), 0) << "a missing Jpg folder";
}

} // namespace
} // namespace wenlark
