/*
 * Tests three things a single-instance start relies on. handedPath turns a percent-escaped
 * hand-over line into an absolute path. privateRuntimeFolder picks a folder that only the
 * effective user can enter. ExclusiveLock lets only one holder have the lock at a time. Every
 * folder and file lives in a fresh TempDir, and the runtime and tmp folders are passed in through
 * RuntimeEnvironment, so each case sets up the exact state it needs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "base/SingleInstance.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;

// Only "%XX" escapes in either case decode, and raw '/', blanks and NUL bytes are refused. The
// length limit applies to the decoded path: exactly kMaxHandedPathBytes bytes passes, and one more
// is refused.
TEST(SingleInstanceTest, OnlyOneAbsolutePathIsHandedOver)
{
    // The "%2F" escape decodes to one '/', and with kMaxHandedPathBytes - 1 letters after it the
    // result is exactly kMaxHandedPathBytes bytes long.
    const std::string longest = "/" + std::string(kMaxHandedPathBytes - 1, 'a');
    // clang-format off
    struct Case {
        const char* what;
        std::string line;
        // nullopt means the line is refused; an empty string means the line is accepted but names
        // no path.
        std::optional<std::string> path;
    } cases[] = {
        {"an absolute path", "%2Fhome%2Fr%2Fbook.txt", "/home/r/book.txt"},
        {"GBK bytes come as they are", "%2Fb%2F%D0%A1%CB%B5.txt", "/b/\xD0\xA1\xCB\xB5.txt"},
        {"lower-case escapes", "%2fa", "/a"},
        {"the empty line only raises the window", "", ""},
        {"the longest path", "%2F" + std::string(kMaxHandedPathBytes - 1, 'a'), longest},
        // What another start never sends:
        {"a relative path", "book.txt", std::nullopt},
        {"a NUL inside", "%2Fa%00b.txt", std::nullopt},
        {"a NUL alone", "%00", std::nullopt},
        {"a raw slash", "/home/book.txt", std::nullopt},
        {"a raw blank", "%2Fa b", std::nullopt},
        {"a raw NUL", std::string("%2Fa\0b", 6), std::nullopt},
        {"a cut escape", "%2Fa%4", std::nullopt},
        {"an escape at the end", "%2Fa%", std::nullopt},
        {"not hex", "%2Fa%G1", std::nullopt},
        {"a path beyond the limit", "%2F" + std::string(kMaxHandedPathBytes, 'a'), std::nullopt},
        {"a line beyond the limit", std::string(kMaxHandOverLineBytes, 'a'), std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing the optionals checks both whether the line is accepted and the exact bytes it
        // decodes to.
        EXPECT_EQ(handedPath(c.line), c.path);
    }
}

// Whichever folder is chosen, it must come back with a trailing slash and with no group or other
// permission bits.
TEST(SingleInstanceTest, TheChannelFolderIsPrivate)
{
    test::TempDir dir;
    const uid_t me = ::geteuid();
    const fs::path runtime = dir.path() / "run";
    const fs::path tmp = dir.path() / "tmp";
    fs::create_directory(runtime);
    fs::create_directory(tmp);
    ::chmod(tmp.c_str(), 01777);

    // The runtime folder is used only when it is set and its mode is 0700. Otherwise the result is
    // tmp/wenlark-<uid>/, which must then exist.
    struct Case {
        const char* what;
        mode_t runtimeMode;
        bool runtimeSet;
        std::string expected; // "" for none
    } cases[] = {
        {"the runtime folder of the user", 0700, true, runtime.string() + "/"},
        {"a runtime folder others may enter", 0755, true, tmp.string() + "/wenlark-" + std::to_string(me) + "/"},
        {"no runtime folder", 0700, false, tmp.string() + "/wenlark-" + std::to_string(me) + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::chmod(runtime.c_str(), c.runtimeMode);
        // An empty runtime string is the case where no runtime folder is set.
        const RuntimeEnvironment environment{c.runtimeSet ? runtime.string() : "", tmp.string(), me};
        const std::optional<std::string> folder = privateRuntimeFolder(environment);
        ASSERT_TRUE(folder);
        EXPECT_EQ(*folder, c.expected);
        struct stat info {};
        ASSERT_EQ(::lstat(folder->c_str(), &info), 0);
        // lstat rather than stat, so a link at the chosen place is checked as the link itself.
        EXPECT_EQ(info.st_mode & 077, 0u);
    }
}

// Each fallback folder that is not plainly the user's own gives no folder at all.
TEST(SingleInstanceTest, AFolderMadeByOthersIsNeverUsed)
{
    test::TempDir dir;
    const uid_t me = ::geteuid();
    const fs::path tmp = dir.path() / "tmp";
    fs::create_directory(tmp);
    const fs::path ours = tmp / ("wenlark-" + std::to_string(me));
    const RuntimeEnvironment environment{"", tmp.string(), me};

    // One that lets others in.
    fs::create_directory(ours);
    ::chmod(ours.c_str(), 0777);
    EXPECT_FALSE(privateRuntimeFolder(environment));
    // Removed so the next case starts with nothing at that name.
    fs::remove(ours);

    // A link to a private folder: whoever made the link chose where it leads.
    fs::create_directory(dir.path() / "elsewhere");
    ::chmod((dir.path() / "elsewhere").c_str(), 0700);
    // The link points to a folder with mode 0700, so only the fact that it is a link can cause the
    // refusal.
    fs::create_directory_symlink(dir.path() / "elsewhere", ours);
    EXPECT_FALSE(privateRuntimeFolder(environment));
    fs::remove(ours);

    // One of another user's (only root can make it here).
    if (me == 0) {
        // chown to another uid needs root, so this case runs only when the effective uid is 0.
        fs::create_directory(ours);
        ::chmod(ours.c_str(), 0700);
        ASSERT_EQ(::chown(ours.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(privateRuntimeFolder(environment));
        // Another user's runtime folder is not ours either.
        EXPECT_FALSE(privateRuntimeFolder({ours.string(), "/nonexistent-tmp-for-test", me}));
    }
}

// Both objects open the same file, but only the first tryLock succeeds. Destroying the first
// object lets the second take the lock.
TEST(SingleInstanceTest, OnlyOneHolderOfTheLock)
{
    test::TempDir dir;
    const std::string path = (dir.path() / ".Wenlark.lock").string();
    // Held through a unique_ptr so the first holder can be destroyed partway through the test.
    auto first = std::make_unique<ExclusiveLock>(path);
    ExclusiveLock second(path);
    ASSERT_TRUE(first->isOpen());
    ASSERT_TRUE(second.isOpen());
    EXPECT_TRUE(first->tryLock());
    EXPECT_FALSE(second.tryLock());
    EXPECT_FALSE(second.isHeld());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    first.reset(); // its holder ended
    EXPECT_TRUE(second.tryLock());

    // A folder or a link is no lock file.
    fs::create_directory(dir.path() / "folder");
    // A folder or a symlink at the path leaves the lock unopened, rather than giving a lock on
    // what it points to.
    EXPECT_FALSE(ExclusiveLock((dir.path() / "folder").string()).isOpen());
    fs::create_symlink(path, dir.path() / "link");
    EXPECT_FALSE(ExclusiveLock((dir.path() / "link").string()).isOpen());
}

} // namespace
} // namespace wenlark
