#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

#include "RecordingHost.h"
#include "TestSupport.h"
#include "base/Utf.h"
#include "document/Book.h"
#include "document/BookChoice.h"
#include "document/Bookmarks.h"

namespace wenlark {
namespace {

using Calls = std::vector<std::string>;

class BookChoiceTest : public ::testing::Test {
protected:
    BookChoiceTest()
    {
        std::filesystem::create_directories(dir.path() / "app");
        std::filesystem::create_directories(dir.path() / "elsewhere");
        state.AppDir = fromPath(dir.path() / "app") + u"/";
        state.Settings = IniFile(state.AppDir + u"Wenlark.ini");
    }

    std::u16string place(const std::string& relative, const std::string& bytes)
    {
        test::writeBytes(dir.path() / relative, bytes);
        return fromPath(dir.path() / relative);
    }

    test::TempDir dir;
    ReadingState state;
    test::RecordingHost host;
};

TEST_F(BookChoiceTest, ListChoiceSavesAndClosesTheOpenBookBeforeOpeningTheNext)
{
    ASSERT_TRUE(openListedBook(state, host, place("app/a.txt", "a1\r\na2\r\n")).ok());
    EXPECT_EQ(host.calls, (Calls{"title", "repaint"})); // nothing open before: no save, no close
    state.PageLine = 1;
    state.PageChar = 2;
    host.calls.clear();

    ASSERT_TRUE(openListedBook(state, host, place("app/b.txt", "b1\r\n")).ok());
    EXPECT_EQ(host.calls, (Calls{"save", "title", "repaint", "title", "repaint"}));
    EXPECT_EQ(state.Settings.readInteger(u"a.txt", u"Labels0", -1), 1);
    EXPECT_EQ(state.Settings.readInteger(u"a.txt", u"SubLabels0", -1), 2);
    EXPECT_EQ(state.Lines, TextLines{u"b1"});
    EXPECT_TRUE(state.FileLoaded);
}

TEST_F(BookChoiceTest, ChoosingAFolderLeavesNoBookOpen)
{
    ASSERT_TRUE(openListedBook(state, host, place("app/a.txt", "abc\r\n")).ok());
    ASSERT_TRUE(openListedBook(state, host, fromPath(dir.path() / "elsewhere")).ok());
    EXPECT_FALSE(state.FileLoaded);
    EXPECT_EQ(state.Lines, TextLines{u""});
}

TEST_F(BookChoiceTest, AListedBookThatCannotBeReadIsReportedWithNoBookOpen)
{
    ASSERT_EQ(mkfifo((dir.path() / "app/fifo.txt").c_str(), 0644), 0);
    const std::u16string fifo = fromPath(dir.path() / "app/fifo.txt");
    const std::u16string unreadable = place("app/b.txt", "def\r\n");
    // clang-format off
    struct Row {
        const char* what;
        std::u16string path;
        std::u16string reason;
        bool outOfDescriptors = false; // then no book is open before: closing it would need a descriptor
    } rows[] = {
        // Would block the window until some writer came.
        {.what = "a FIFO",       .path = fifo,       .reason = u"Not a regular file"},
        // A regular file whose read fails even for root.
        {.what = "open refused", .path = unreadable, .reason = u"Too many open files", .outOfDescriptors = true},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(openListedBook(state, host, place("app/a.txt", "abc\r\n")).ok());
        if (row.outOfDescriptors)
            ASSERT_TRUE(closeBook(state, host).ok());
        std::optional<Status> status;
        if (row.outOfDescriptors) {
            const test::NoFreeDescriptors exhausted;
            status.emplace(openListedBook(state, host, row.path));
        } else {
            status.emplace(openListedBook(state, host, row.path));
        }
        EXPECT_EQ(status->message(), u"Cannot open file \"" + row.path + u"\". " + row.reason);
        EXPECT_FALSE(status->ok());
        EXPECT_FALSE(state.FileLoaded); // the book closed before the open stays closed
        EXPECT_EQ(state.Lines, TextLines{u""});
        EXPECT_EQ(state.Settings.readString(u"Save", u"LastFile", u""), u"a.txt");
    }
}

TEST_F(BookChoiceTest, AFailedDropLeavesTheOpenBookAsItWas)
{
    const std::u16string dropped = place("elsewhere/new.txt", "new\r\ntext\r\n");
    // clang-format off
    struct Row {
        const char* what;
        Status save;
        bool outOfDescriptors;
        std::u16string message;
        bool copyRefused = false;
    } rows[] = {
        // The settings save that comes first is refused: nothing is opened.
        {.what = "refused save", .save = Status::failure(u"Unable to write to x"), .outOfDescriptors = false,
         .message = u"Unable to write to x"},
        // The dropped file cannot be read, for root as well.
        {.what = "unreadable",   .save = Status::success(), .outOfDescriptors = true,
         .message = u"Cannot open file \"" + dropped + u"\". Too many open files"},
        // A read-only book of the same name lies where the copy would go.
        {.what = "refused copy", .save = Status::success(), .outOfDescriptors = false,
         .message = u"Cannot create file \"" + state.AppDir + u"new.txt\". Permission denied", .copyRefused = true},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::u16string open = place("app/open.txt", "first\r\nsecond\r\n");
        ASSERT_TRUE(openListedBook(state, host, open).ok());
        state.PageLine = 1;
        state.PageChar = 3;
        const std::u16string title = state.WindowTitle;
        if (row.copyRefused) {
            place("app/new.txt", "a read-only book\r\n");
            std::filesystem::permissions(dir.path() / "app/new.txt", std::filesystem::perms::owner_read);
        }
        // The save stores the open book under its own name, its path untouched.
        std::u16string pathAtSave;
        host.onSave = [&] { pathAtSave = state.FilePath; };
        host.calls.clear();
        host.saveResult = row.save;
        std::optional<Status> status;
        if (row.outOfDescriptors) {
            const test::NoFreeDescriptors exhausted;
            status.emplace(importDroppedBook(state, host, {dropped}));
        } else {
            status.emplace(importDroppedBook(state, host, {dropped}));
        }
        EXPECT_EQ(status->message(), row.message);
        EXPECT_FALSE(status->ok());
        EXPECT_EQ(pathAtSave, open);
        EXPECT_EQ(state.FilePath, open);
        EXPECT_TRUE(state.FileLoaded);
        EXPECT_EQ(state.BookName, u"open.txt");
        EXPECT_EQ(state.Lines, (TextLines{u"first", u"second"}));
        EXPECT_EQ(state.LineCount, 2);
        EXPECT_EQ(state.PageLine, 1);
        EXPECT_EQ(state.PageChar, 3);
        EXPECT_EQ(state.WindowTitle, title);
        EXPECT_EQ(host.calls, std::vector<std::string>{"save"}); // no new title, no repaint
        EXPECT_EQ(state.Settings.readString(u"Save", u"LastFile", u""), u"open.txt");
        EXPECT_EQ(state.Settings.readString(u"Save", u"LastPath", u""), open);
        EXPECT_EQ(std::filesystem::exists(dir.path() / "app/new.txt"), row.copyRefused);
        host.saveResult = Status::success();
        host.onSave = nullptr;
        std::filesystem::remove(dir.path() / "app/new.txt");
    }
}

TEST_F(BookChoiceTest, RefusedSaveStopsTheChoiceWithTheBookStillOpen)
{
    ASSERT_TRUE(openListedBook(state, host, place("app/a.txt", "abc\r\n")).ok());
    host.saveResult = Status::failure(u"Unable to write to x");
    const Status status = openListedBook(state, host, place("app/b.txt", "def\r\n"));
    EXPECT_EQ(status.message(), u"Unable to write to x");
    EXPECT_EQ(state.BookName, u"a.txt");
    EXPECT_TRUE(state.FileLoaded);
}

TEST_F(BookChoiceTest, DropsThatAreIgnored)
{
    ASSERT_TRUE(openListedBook(state, host, place("app/open.txt", "kept\r\n")).ok());
    host.calls.clear();
    // clang-format off
    struct Row {
        const char* what;
        std::vector<std::u16string> paths;
    } rows[] = {
        {"nothing dropped", {}},
        {"not a .txt name", {place("elsewhere/novel.text", "abc")}},
        {"a .txt.bak name", {place("elsewhere/novel.txt.bak", "abc")}},
        {"no such file", {fromPath(dir.path() / "elsewhere/gone.txt")}},
        {"a folder named .txt", [&] {
             std::filesystem::create_directories(dir.path() / "elsewhere/dir.txt");
             return std::vector<std::u16string>{fromPath(dir.path() / "elsewhere/dir.txt")};
         }()},
        {"under three bytes", {place("elsewhere/tiny.txt", "ab")}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(importDroppedBook(state, host, row.paths).ok());
        EXPECT_TRUE(host.calls.empty());
        EXPECT_EQ(state.BookName, u"open.txt");
        EXPECT_EQ(state.Lines, TextLines{u"kept"});
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "app/tiny.txt"));
}

TEST_F(BookChoiceTest, DropImportsTheFirstTxtFileIntoTheProgramFolder)
{
    const std::u16string first = place("elsewhere/Novel.TXT", "title\r\nbody\r\n");
    const std::u16string second = place("elsewhere/second.txt", "other\r\n");
    ASSERT_TRUE(importDroppedBook(state, host, {first, second}).ok());

    EXPECT_EQ(host.calls, (Calls{"save", "title", "list", "repaint"}));
    EXPECT_EQ(host.listFolder, state.AppDir);
    EXPECT_EQ(host.listMask, u"*.txt");
    EXPECT_EQ(state.BookName, u"Novel.TXT");
    EXPECT_EQ(state.Lines, (TextLines{u"title", u"body"}));
    EXPECT_EQ(test::readBytes(dir.path() / "app/Novel.TXT"), "title\r\nbody\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "app/second.txt"));
}

TEST_F(BookChoiceTest, DropReplacesTheOpenBookWithoutClosingIt)
{
    ASSERT_TRUE(openListedBook(state, host, place("app/a.txt", "1\r\n2\r\n")).ok());
    state.PageLine = 1;
    state.PageChar = 5;
    // The window's save stands in for the real one, which stores the open book's line.
    ASSERT_TRUE(state.Settings.writeInteger(u"a.txt", u"Labels0", state.PageLine).ok());
    host.calls.clear();

    ASSERT_TRUE(importDroppedBook(state, host, {place("elsewhere/b.txt", "new\r\n")}).ok());
    EXPECT_EQ(host.calls.front(), "save");
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "repaint"), 1); // no close, one repaint
    // Without a close, the character position of the old book is not written.
    EXPECT_EQ(state.Settings.readInteger(u"a.txt", u"SubLabels0", -1), -1);
    EXPECT_EQ(state.BookName, u"b.txt");
}

// A hard-wrapped book whose every character is different, so that a place in
// it names one character: a title, then six chapters, each a heading between
// blank lines and 30 lines of 30 characters, every fifth ending a sentence.
std::string hardWrappedBook(std::u16string& text)
{
    text = u"书名";
    char16_t next = 0x4E00;
    for (int chapter = 1; chapter <= 6; ++chapter) {
        text += u"\r\n\r\n第一章\r\n\r\n";
        for (int line = 1; line <= 30; ++line) {
            for (int i = 0; i < 30; ++i)
                text += i == 29 && line % 5 == 0 ? u'。' : next++;
            text += u"\r\n";
        }
    }
    return toUtf8(text);
}

TEST_F(BookChoiceTest, ADropCarriesThePlaceAndTheBookmarksToTheSameCharactersAndTicksTheCopy)
{
    std::u16string text;
    const std::u16string dropped = place("elsewhere/wrapped.txt", hardWrappedBook(text));
    TextLines original;
    for (size_t start = 0, end; (end = text.find(u"\r\n", start)) != std::u16string::npos; start = end + 2)
        original.push_back(text.substr(start, end - start));
    // A place read before in the original's lines: line 120, character 7, and two bookmarks.
    const int line = 120;
    const int character = 7;
    ASSERT_TRUE(state.Settings.writeInteger(u"wrapped.txt", u"Labels0", line).ok());
    ASSERT_TRUE(state.Settings.writeInteger(u"wrapped.txt", u"SubLabels0", character).ok());
    ASSERT_TRUE(state.Settings.writeInteger(u"wrapped.txt", u"Labels1", 150).ok());
    ASSERT_TRUE(state.Settings.writeInteger(u"wrapped.txt", u"Labels2", 40).ok());

    ASSERT_TRUE(importDroppedBook(state, host, {dropped}).ok());

    ASSERT_LT(state.LineCount, static_cast<int>(original.size()) / 3); // it was joined
    EXPECT_EQ(state.Lines[static_cast<size_t>(state.PageLine)][static_cast<size_t>(state.PageChar - 1)],
              original[line][character - 1]);
    // The bookmarks point at the paragraphs that hold their lines.
    const auto paragraphHolding = [&](int originalLine) {
        const char16_t first = original[static_cast<size_t>(originalLine)].front();
        for (int i = 0; i < state.LineCount; ++i) {
            if (state.Lines[static_cast<size_t>(i)].find(first) != std::u16string::npos)
                return i;
        }
        return -1;
    };
    EXPECT_EQ(state.Labels[1], paragraphHolding(150));
    EXPECT_EQ(state.Labels[2], paragraphHolding(40));

    // The ticks are those the copy gets when it is opened from the list, and
    // all of them lie inside it.
    ReadingState reopened;
    reopened.AppDir = state.AppDir;
    reopened.Settings = state.Settings;
    reopened.FilePath = state.AppDir + u"wrapped.txt";
    test::RecordingHost otherHost;
    ASSERT_TRUE(openBook(reopened, otherHost).ok());
    EXPECT_EQ(reopened.Lines, state.Lines);
    EXPECT_EQ(state.SubLabels, reopened.SubLabels);
    ASSERT_GE(state.SubLabels.size(), 3u);
    EXPECT_LT(state.SubLabels.back(), state.LineCount);
    // The settings hold the carried place at once: the copy reopens at the same character.
    EXPECT_EQ(reopened.PageLine, state.PageLine);
    EXPECT_EQ(reopened.PageChar, state.PageChar);
    EXPECT_EQ(reopened.Labels[1], state.Labels[1]);
    EXPECT_EQ(reopened.Labels[2], state.Labels[2]);

    // Read on in the copy, then the same book is dropped again: the place
    // stored since counts the copy's lines and stays where it is.
    ASSERT_TRUE(storeReadingPosition(state, state.PageLine + 3, 5).ok());
    const int readOn = state.PageLine + 3;
    ASSERT_TRUE(importDroppedBook(state, host, {dropped}).ok());
    EXPECT_EQ(state.PageLine, readOn);
    EXPECT_EQ(state.PageChar, 5);
    EXPECT_EQ(state.Labels[1], reopened.Labels[1]);
}

TEST_F(BookChoiceTest, ThreeDropsOfDifferentBooksOfOneNameKeepAllThree)
{
    const std::string books[] = {"first book\r\n", "second book\r\n", "third book\r\n"};
    for (size_t i = 0; i < std::size(books); ++i) {
        const std::string folder = "elsewhere/" + std::to_string(i);
        std::filesystem::create_directories(dir.path() / folder);
        ASSERT_TRUE(importDroppedBook(state, host, {place(folder + "/small.txt", books[i])}).ok());
    }
    EXPECT_EQ(test::readBytes(dir.path() / "app/small.txt"), books[2]);
    EXPECT_EQ(test::readBytes(dir.path() / "app/small.txt.bak"), books[0]);
    EXPECT_EQ(test::readBytes(dir.path() / "app/small.txt.bak2"), books[1]);
}

} // namespace
} // namespace wenlark
