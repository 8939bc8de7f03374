#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

#include "RecordingHost.h"
#include "TestSupport.h"
#include "base/FileNames.h"
#include "base/Utf.h"
#include "document/Book.h"

namespace wenlark {
namespace {

class BookTest : public ::testing::Test {
protected:
    BookTest()
    {
        std::filesystem::create_directories(dir.path() / "app");
        state.AppDir = fromPath(dir.path() / "app") + u"/";
        state.Settings = IniFile(state.AppDir + u"Wenlark.ini");
    }

    std::u16string writeBook(const std::string& relative, const std::string& bytes)
    {
        const auto path = dir.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        test::writeBytes(path, bytes);
        return fromPath(path);
    }

    test::TempDir dir;
    ReadingState state;
    test::RecordingHost host;
};

TEST_F(BookTest, OpenLoadsLinesTitlePositionAndLastFile)
{
    state.FilePath = writeBook("app/a.txt", "one\r\ntwo\r\nthree\r\n");
    ASSERT_TRUE(state.Settings.writeInteger(u"a.txt", u"Labels0", 2).ok());
    ASSERT_TRUE(state.Settings.writeInteger(u"a.txt", u"SubLabels0", 4).ok());

    ASSERT_TRUE(openBook(state, host).ok());
    EXPECT_TRUE(state.FileLoaded);
    EXPECT_EQ(state.Lines, (TextLines{u"one", u"two", u"three"}));
    EXPECT_EQ(state.LineCount, 3);
    EXPECT_EQ(state.BookName, u"a.txt");
    EXPECT_EQ(state.PageLine, 2);
    EXPECT_EQ(state.PageChar, 4);
    EXPECT_EQ(host.title, u"a.txt - Wenlark v2.2");
    EXPECT_EQ(state.Settings.readString(u"Save", u"LastFile", u""), u"a.txt");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"title"})); // opening never repaints
}

TEST_F(BookTest, TitleKeepsOnlyTheLastTwelveCharactersOfThePreviousOne)
{
    state.FilePath = writeBook("app/a.txt", "abc");
    ASSERT_TRUE(openBook(state, host).ok());
    state.FilePath = writeBook("app/b.txt", "abc");
    ASSERT_TRUE(openBook(state, host).ok());
    EXPECT_EQ(state.WindowTitle, u"b.txt - Wenlark v2.2");

    state.WindowTitle = u"short";
    ASSERT_TRUE(openBook(state, host).ok());
    EXPECT_EQ(state.WindowTitle, u"b.txt - short");
}

TEST_F(BookTest, FilesThatAreNotOpenedChangeNothing)
{
    namespace fs = std::filesystem;
    state.FilePath = writeBook("app/open.txt", "kept\r\n");
    ASSERT_TRUE(openBook(state, host).ok());
    const TextLines before = state.Lines.decodedCopy();
    fs::create_directories(dir.path() / "app/folder.txt");
    ASSERT_EQ(mkfifo((dir.path() / "app/fifo.txt").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir.path() / "app/zero.txt");
    fs::create_symlink(dir.path() / "app/gone.txt", dir.path() / "app/dangling.txt");
    const std::u16string app = state.AppDir;
    const std::u16string notRegular = u"Not a regular file";

    // clang-format off
    struct Row {
        const char* what;
        std::u16string path;
        BookOpening opening;
        std::u16string reason; // empty: no message at all
        bool outOfDescriptors = false;
    } rows[] = {
        // A path that names nothing opens nothing, without a word.
        {.what = "no file",          .path = app + u"missing.txt",        .opening = BookOpening::NothingThere},
        {.what = "dangling link",    .path = app + u"dangling.txt",       .opening = BookOpening::NothingThere},
        {.what = "under a file",     .path = app + u"open.txt/x.txt",     .opening = BookOpening::NothingThere},
        {.what = "two bytes",        .path = writeBook("app/two.txt", "ab"), .opening = BookOpening::TooShort},
        // Something is there but it is no book: said, never silently skipped.
        {.what = "a folder",         .path = app + u"folder.txt", .opening = BookOpening::Refused, .reason = u"Is a directory"},
        // Reading a FIFO would wait for a writer for ever.
        {.what = "a FIFO",           .path = app + u"fifo.txt",   .opening = BookOpening::Refused, .reason = notRegular},
        // /dev/zero never ends: the read would fill the memory.
        {.what = "link to a device", .path = app + u"zero.txt",   .opening = BookOpening::Refused, .reason = notRegular},
        // A regular file whose open fails, for root as well.
        {.what = "open refused",     .path = app + u"open.txt",   .opening = BookOpening::Refused,
         .reason = u"Too many open files", .outOfDescriptors = true},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        state.FilePath = row.path;
        BookOpening opening = BookOpening::Opened;
        std::optional<Status> status;
        if (row.outOfDescriptors) {
            const test::NoFreeDescriptors exhausted;
            status.emplace(openBook(state, host, &opening));
        } else {
            status.emplace(openBook(state, host, &opening));
        }
        EXPECT_EQ(opening, row.opening);
        EXPECT_EQ(status->ok(), row.reason.empty());
        if (!row.reason.empty())
            EXPECT_EQ(status->message(), u"Cannot open file \"" + row.path + u"\". " + row.reason);
        EXPECT_EQ(state.Lines, before);
        EXPECT_EQ(state.BookName, u"open.txt");
        EXPECT_EQ(state.Settings.readString(u"Save", u"LastFile", u""), u"open.txt");
    }
}

TEST_F(BookTest, ThreeBytesOpenAndAMarkAloneGivesOneEmptyLine)
{
    state.FilePath = writeBook("app/abc.txt", "abc");
    ASSERT_TRUE(openBook(state, host).ok());
    EXPECT_EQ(state.Lines, TextLines{u"abc"});

    state.FilePath = writeBook("app/mark.txt", "\xEF\xBB\xBF");
    ASSERT_TRUE(openBook(state, host).ok());
    EXPECT_TRUE(state.Utf8Bom);
    EXPECT_EQ(state.Lines, TextLines{u""});
    EXPECT_EQ(state.LineCount, 1);
}

TEST_F(BookTest, CloseStoresThePositionAndEmptiesTheDocument)
{
    state.FilePath = writeBook("app/a.txt", "1\r\n2\r\n3\r\n");
    ASSERT_TRUE(openBook(state, host).ok());
    state.PageLine = 2;
    state.PageChar = 7;
    state.DrawLine = 3;
    host.calls.clear();

    ASSERT_TRUE(closeBook(state, host).ok());
    EXPECT_EQ(state.Settings.readInteger(u"a.txt", u"Labels0", -1), 2);
    EXPECT_EQ(state.Settings.readInteger(u"a.txt", u"SubLabels0", -1), 7);
    EXPECT_FALSE(state.FileLoaded);
    EXPECT_TRUE(state.FilePath.empty());
    EXPECT_EQ(state.Lines, TextLines{u""});
    EXPECT_EQ(state.LineCount, 3); // kept until the next book opens
    EXPECT_EQ(state.BookName, u"a.txt");
    EXPECT_EQ(state.PageLine + state.PageChar + state.DrawLine + state.DrawChar, 0);
    EXPECT_EQ(host.title, u"Wenlark v2.2");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"title", "repaint"}));
}

TEST_F(BookTest, FindFileWalksUpFromTheTxtFolderButNeverTriesTheRoot)
{
    // clang-format off
    struct Row {
        const char* what;
        std::string placedAt; // empty: nowhere
        std::string expected; // relative to the temporary folder
    } rows[] = {
        {"in TXT/ first", "app/TXT/wenlark-find.txt", "app/TXT/wenlark-find.txt"},
        {"then the program folder", "app/wenlark-find.txt", "app/wenlark-find.txt"},
        {"then the folder above", "wenlark-find.txt", "wenlark-find.txt"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::TempDir fresh;
        std::filesystem::create_directories(fresh.path() / "app/TXT");
        test::writeBytes(fresh.path() / row.placedAt, "abc");
        ReadingState s;
        s.AppDir = fromPath(fresh.path() / "app") + u"/";
        s.FilePath = u"/nowhere/wenlark-find.txt";
        s.BookName = u"wenlark-find.txt";
        findMovedBook(s);
        EXPECT_EQ(s.FilePath, fromPath(fresh.path() / row.expected));
    }

    // Not found: the walk ends below the root, leaving the last path tried.
    ReadingState s;
    s.AppDir = u"/wenlark-nowhere/app/";
    s.BookName = u"nothing-here.txt";
    findMovedBook(s);
    EXPECT_EQ(s.FilePath, u"/wenlark-nowhere/nothing-here.txt");
}

TEST_F(BookTest, FindFileLeavesAnExistingPathOrAnEmptyName)
{
    namespace fs = std::filesystem;
    // The last book lies in the program folder, ready to be found instead.
    const std::u16string lastBook = writeBook("app/last.txt", "abc");
    fs::create_directories(dir.path() / "elsewhere/folder.txt");
    ASSERT_EQ(mkfifo((dir.path() / "elsewhere/fifo.txt").c_str(), 0644), 0);
    fs::create_symlink(dir.path() / "elsewhere/gone.txt", dir.path() / "elsewhere/dangling.txt");
    const std::u16string elsewhere = fromPath(dir.path() / "elsewhere") + u"/";

    // clang-format off
    struct Row {
        const char* what;
        std::u16string path;
        std::u16string expected;
    } rows[] = {
        {.what = "a book",        .path = writeBook("app/here.txt", "abc"), .expected = writeBook("app/here.txt", "abc")},
        // Anything that is there is kept, for the open to report; trading it
        // for the last book would open that without a word.
        {.what = "a folder",      .path = elsewhere + u"folder.txt",   .expected = elsewhere + u"folder.txt"},
        {.what = "a FIFO",        .path = elsewhere + u"fifo.txt",     .expected = elsewhere + u"fifo.txt"},
        // A link to nothing names nothing: the search runs.
        {.what = "dangling link", .path = elsewhere + u"dangling.txt", .expected = lastBook},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        state.FilePath = row.path;
        state.BookName = u"last.txt";
        findMovedBook(state);
        EXPECT_EQ(state.FilePath, row.expected);
    }

    state.FilePath = u"/nowhere/a.txt";
    state.BookName.clear();
    findMovedBook(state);
    EXPECT_EQ(state.FilePath, u"/nowhere/a.txt");
}

} // namespace
} // namespace wenlark

namespace wenlark {
namespace {

// A book named in GBK bytes, as unpacked from an archive made on a Chinese
// Windows: it opens, the title and its settings read as CP936, and the next
// start finds it again from the name the settings keep.
TEST_F(BookTest, ABookNamedInGbkBytesOpensAndIsFoundAgain)
{
    const std::string gbkName = "\xCE\xD2\xB5\xC4\xCA\xE9.txt"; // 我的书.txt
    state.FilePath = writeBook("app/" + gbkName, "one\r\ntwo\r\n");
    ASSERT_TRUE(openBook(state, host).ok());
    EXPECT_TRUE(state.FileLoaded);
    EXPECT_EQ(host.title.substr(0, 7), u"我的书.txt");
    EXPECT_EQ(state.Settings.readString(u"Save", u"LastFile", u""), u"我的书.txt");
    state.PageLine = 1;
    ASSERT_TRUE(closeBook(state, host).ok());
    EXPECT_EQ(state.Settings.readInteger(u"我的书.txt", u"Labels0", -1), 1);

    // The next start: the settings name the book as it reads.
    ReadingState next;
    next.AppDir = state.AppDir;
    next.Settings = IniFile(next.AppDir + u"Wenlark.ini");
    next.BookName = u"我的书.txt";
    next.FilePath = next.AppDir + next.BookName;
    findMovedBook(next);
    ASSERT_TRUE(openBook(next, host).ok());
    EXPECT_TRUE(next.FileLoaded);
    EXPECT_EQ(next.PageLine, 1);
}

// A book opened by its path from another folder: the settings keep the whole
// path beside the name, and the next start finds it there when the program
// folder and the folders above hold no book of that name.
TEST_F(BookTest, ABookOpenedFromAnotherFolderIsFoundAgainByItsWholePath)
{
    const std::string gbkFolder = "\xD0\xA1\xCB\xB5"; // 小说 in GBK bytes
    const std::u16string away = writeBook("away/" + gbkFolder + "/far.txt", "far\r\n");
    state.FilePath = away;
    ASSERT_TRUE(openBook(state, host).ok());
    EXPECT_EQ(state.Settings.readString(u"Save", u"LastFile", u""), u"far.txt");

    const auto nextStart = [this](const std::u16string& lastFile, bool byPath = true) {
        ReadingState next;
        next.AppDir = state.AppDir;
        next.Settings = IniFile(next.AppDir + u"Wenlark.ini");
        next.BookName = lastFile;
        next.FilePath = next.AppDir + lastFile;
        findMovedBook(next);
        if (byPath)
            findLastBookByPath(next);
        return next.FilePath;
    };
    // Where the search alone ends, in the folders above the program's.
    const auto lastTried = [&nextStart](const std::u16string& lastFile) { return nextStart(lastFile, false); };
    EXPECT_EQ(nativePath(nextStart(u"far.txt")), nativePath(away));

    // The program's own places come first: a book of that name there wins.
    const std::u16string near = writeBook("app/TXT/far.txt", "near\r\n");
    EXPECT_EQ(nextStart(u"far.txt"), near);
    std::filesystem::remove(toPath(near));

    // The path of another book is never taken for the last one.
    EXPECT_EQ(nextStart(u"other.txt"), lastTried(u"other.txt"));
    // A book that is gone from its folder as well leaves the last path tried.
    std::filesystem::remove(toPath(away));
    EXPECT_EQ(nextStart(u"far.txt"), lastTried(u"far.txt"));
    // Settings without the key behave as before it existed.
    writeBook("away/" + gbkFolder + "/far.txt", "far\r\n");
    ASSERT_EQ(nativePath(nextStart(u"far.txt")), nativePath(away));
    ASSERT_TRUE(state.Settings.deleteKey(u"Save", u"LastPath").ok());
    EXPECT_EQ(nextStart(u"far.txt"), lastTried(u"far.txt"));
}

} // namespace
} // namespace wenlark
