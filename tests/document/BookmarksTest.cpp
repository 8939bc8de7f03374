/*
 * Tests two things: how a book's reading position and bookmarks are loaded from the settings file,
 * and how the bookmark key toggles marks on the current page. The BookmarksLoad fixture fills a
 * ReadingState with leftovers from another book and writes a settings file into a temp folder. It
 * then hands lines to loadBookmarksAndChapters, which also finds chapter labels. The
 * BookmarksToggle fixture holds an open 1000-line book and a RecordingHost that logs each callback
 * toggleBookmark makes. Label tables are compared whole: entry 0 is the reading line, entries 1
 * onward are bookmarks, and 0 marks a free entry.
 */
#include "document/Bookmarks.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingHost.h"
#include "TestSupport.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

// The full 28-entry table: reading line, then the given bookmarks, then free entries.
std::vector<int> labelTable(int readingLine, const std::vector<int>& bookmarks)
{
    // Every entry starts at 0, the free value. Bookmarks fill entries 1 to size, so at most
    // LabelCount - 1 of them fit.
    std::vector<int> table(LabelCount, 0);
    table[0] = readingLine;
    for (size_t i = 0; i < bookmarks.size(); ++i)
        table[i + 1] = bookmarks[i];
    return table;
}

std::vector<std::u16string> plainLines(int count)
{
    // Each line is eight UTF-16 units long. So the load test expects SubLabels0 values up to 8 to
    // be kept and 9 to fall back to 0.
    return std::vector<std::u16string>(static_cast<size_t>(count), u"他走了很远的路。");
}

class BookmarksLoad : public ::testing::Test {
protected:
    BookmarksLoad()
    {
        // The settings file lives in the temp folder. The book sits under TXT, so the name the
        // loader takes from FilePath is novel.txt, the section the rows write.
        m_state.Settings = IniFile(fromUtf8(m_dir.folder() + "Wenlark.ini"));
        m_state.FilePath = fromUtf8(m_dir.folder() + "TXT/novel.txt");
        // What the previous book left behind; loadBookmarksAndChapters must not keep any of it.
        m_state.BookName = u"previous.txt";
        // Filling the table with 99 makes any entry the loader fails to overwrite show up when the
        // whole table is compared.
        m_state.Labels.assign(LabelCount, 99);
        m_state.SubLabels = {3, 7};
        m_state.PageLine = 5;
        m_state.PageChar = 9;
    }

    // Raw text is written so each row controls key case, order and missing keys exactly. The path
    // matches the one given to IniFile.
    void writeSettings(const std::string& text) { test::writeBytes(m_dir.path() / "Wenlark.ini", text); }

    // Lines and their count are installed before loading, because the loader checks the restored
    // line and character against them and scans them for chapters.
    void openBook(std::vector<std::u16string> lines)
    {
        m_state.Lines = std::move(lines);
        m_state.LineCount = static_cast<int>(m_state.Lines.size());
        loadBookmarksAndChapters(m_state);
    }

    test::TempDir m_dir;
    ReadingState m_state;
};

TEST_F(BookmarksLoad, RestoresPositionAndBookmarksFromTheBookSection)
{
    // Labels1 to Labels27 hold 101 to 127. The expected table keeps 101 to 126 in entries 1 to 26
    // and leaves entry 27 at 0, so the lower-numbered keys win; the row calls them the newest.
    std::string twentySeven = "[novel.txt]\n";
    for (int i = 1; i <= 27; ++i)
        twentySeven += "Labels" + std::to_string(i) + "=" + std::to_string(100 + i) + "\n";
    std::vector<int> newestTwentySix;
    for (int i = 1; i <= 26; ++i)
        newestTwentySix.push_back(100 + i);

    struct Row {
        std::string settings; // empty: no settings file
        int lineCount;
        std::vector<int> labels;
        int pageLine;
        int pageChar;
        // Passed to SCOPED_TRACE, so a failure names the rule its row checks.
        const char* why;
    };
    // clang-format off
    const Row rows[] = {
        {.settings = "[novel.txt]\nLabels0=12\nLabels1=40\nLabels2=0\nLabels3=-7\nLabels5=8\nSubLabels0=3\n",
         .lineCount = 50, .labels = labelTable(12, {40, 8}), .pageLine = 12, .pageChar = 3,
         .why = "zero, negative and missing keys are skipped, the rest packed from entry 1"},
        {.settings = twentySeven, .lineCount = 200, .labels = labelTable(0, newestTwentySix), .pageLine = 0,
         .pageChar = 0, .why = "27 stored: the 26 newest load, entry 27 stays free"},
        {.settings = "[novel.txt]\nLabels100=7\nLabels126=8\nLabels127=9\n", .lineCount = 50,
         .labels = labelTable(0, {7, 8}), .pageLine = 0, .pageChar = 0,
         .why = "keys are read up to Labels126 and no further"},
        {.settings = "[novel.txt]\nLabels0=50\nSubLabels0=4\n", .lineCount = 50, .labels = labelTable(50, {}),
         .pageLine = 0, .pageChar = 4, .why = "a line beyond the end opens at line 0, not at the last"},
        {.settings = "[novel.txt]\nLabels0=49\n", .lineCount = 50, .labels = labelTable(49, {}), .pageLine = 49,
         .pageChar = 0, .why = "the last line itself is restored"},
        {.settings = "[novel.txt]\nLabels0=-4\n", .lineCount = 50, .labels = labelTable(0, {}), .pageLine = 0,
         .pageChar = 0, .why = "a negative line is dropped"},
        {.settings = "[novel.txt]\nLabels0=0\nLabels1=30\nLabels2=20\n", .lineCount = 50,
         .labels = labelTable(0, {30, 20}), .pageLine = 0, .pageChar = 0,
         .why = "reading line 0 keeps its bookmarks"},
        {.settings = "[novel.txt]\nLabels0=2\nSubLabels0=5000\n", .lineCount = 50, .labels = labelTable(2, {}),
         .pageLine = 2, .pageChar = 0, .why = "a character beyond its line gives the start of the line"},
        {.settings = "[novel.txt]\nLabels0=2\nSubLabels0=8\n", .lineCount = 50, .labels = labelTable(2, {}),
         .pageLine = 2, .pageChar = 8, .why = "the last character of the line is kept"},
        {.settings = "[novel.txt]\nLabels0=2\nSubLabels0=9\n", .lineCount = 50, .labels = labelTable(2, {}),
         .pageLine = 2, .pageChar = 0, .why = "one past the last character is beyond the line"},
        {.settings = "[novel.txt]\nSubLabels0=20\n", .lineCount = 1, .labels = labelTable(0, {}),
         .pageLine = 0, .pageChar = 0, .why = "a one-line book: no blank page past its end"},
        {.settings = "[novel.txt]\nLabels0=2\nSubLabels0=-3\n", .lineCount = 50, .labels = labelTable(2, {}),
         .pageLine = 2, .pageChar = 0, .why = "a negative character is the start of the line"},
        {.settings = "[NOVEL.TXT]\nLABELS0=6\nlabels1=11\nSUBLABELS0=2\n", .lineCount = 50,
         .labels = labelTable(6, {11}), .pageLine = 6, .pageChar = 2,
         .why = "section and keys are found whatever their case"},
        {.settings = "[other.txt]\nLabels0=6\nLabels1=11\nSubLabels0=2\n", .lineCount = 50,
         .labels = labelTable(0, {}), .pageLine = 0, .pageChar = 0,
         .why = "no section for the book: line 0, character 0, no bookmarks"},
        {.settings = "", .lineCount = 50, .labels = labelTable(0, {}), .pageLine = 0, .pageChar = 0,
         .why = "no settings file at all"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The file is removed first so one row's settings cannot leak into the next. The row with
        // empty settings then loads with no file at all.
        std::filesystem::remove(m_dir.path() / "Wenlark.ini");
        if (!row.settings.empty())
            writeSettings(row.settings);
        // The table is refilled with 99 each time, so a row whose load leaves stale entries fails.
        m_state.Labels.assign(LabelCount, 99);
        openBook(plainLines(row.lineCount));
        // The book name is replaced even when the file or the section is absent.
        EXPECT_EQ(m_state.BookName, u"novel.txt");
        EXPECT_EQ(m_state.Labels, row.labels);
        EXPECT_EQ(m_state.PageLine, row.pageLine);
        EXPECT_EQ(m_state.PageChar, row.pageChar);
    }
}

// Headings after a blank line at lines 2, 7 and 12: candidates 1, 6 and 11,
// all more than the gap 4 apart; the last kept one is cut.
std::vector<std::u16string> bookWithThreeChapters(int lineCount)
{
    // Every line starts as prose. The loop below turns the line before each heading into a blank,
    // which is what makes the next line a candidate.
    std::vector<std::u16string> lines = plainLines(lineCount);
    for (int heading : {2, 7, 12}) {
        // heading - 1 is 1, 6 and 11. These blank lines are the candidate numbers the overview
        // comment names.
        lines[static_cast<size_t>(heading - 1)] = u"";
        lines[static_cast<size_t>(heading)] = u"第一章 开端";
    }
    return lines;
}

TEST_F(BookmarksLoad, FindsChapterLabelsOnlyInBooksOfSixteenLinesOrMore)
{
    // With 16 lines, 1 and 6 are kept. 11 is the last kept candidate and is cut, as the comment
    // above the helper says.
    openBook(bookWithThreeChapters(16));
    EXPECT_EQ(m_state.SubLabels, (std::vector<int>{1, 6}));

    openBook(bookWithThreeChapters(15));
    // Below 16 lines no labels are found. SubLabels becomes 128 zero entries, replacing the {3, 7}
    // the fixture left.
    EXPECT_EQ(m_state.SubLabels, std::vector<int>(128, 0)) << "15 lines: no labels, 128 free entries";
}

TEST_F(BookmarksLoad, TakesTheBookNameAfterTheLastSlash)
{
    // The section [Novels] names the folder, not the file. PageLine 3 proves the loader read
    // [abc.txt], the part after the final slash.
    writeSettings("[abc.txt]\nLabels0=3\n[Novels]\nLabels0=9\n");
    m_state.FilePath = u"/home/reader/Novels/abc.txt";
    openBook(plainLines(20));
    EXPECT_EQ(m_state.BookName, u"abc.txt");
    EXPECT_EQ(m_state.PageLine, 3);
}

// FileLoaded and a non-empty table are what toggleBookmark needs before it touches anything. Each
// test sets Labels, PageLine and DrawLine itself.
class BookmarksToggle : public ::testing::Test {
protected:
    BookmarksToggle()
    {
        m_state.FileLoaded = true;
        m_state.Lines = plainLines(1000);
        m_state.LineCount = 1000;
    }

    test::RecordingHost m_host;
    ReadingState m_state;
};

TEST_F(BookmarksToggle, TogglesTheBookmarksOfTheCurrentPage)
{
    // all27 fills every bookmark entry with 10 to 270. pushed is what a new mark at 900 should
    // leave: 900 first, the rest shifted down one, and 270 dropped off the end.
    std::vector<int> all27;
    std::vector<int> pushed;
    for (int i = 1; i <= 27; ++i)
        all27.push_back(10 * i);
    pushed.push_back(900);
    for (int i = 1; i <= 26; ++i)
        pushed.push_back(10 * i);

    struct Row {
        std::vector<int> before;
        int pageLine;
        int drawLine;
        std::vector<int> after;
        const char* why;
    };
    // clang-format off
    const Row rows[] = {
        {.before = {}, .pageLine = 0, .drawLine = 20, .after = {1},
         .why = "first page: free entries are no bookmarks, line 0 is stored as 1"},
        {.before = {1}, .pageLine = 0, .drawLine = 20, .after = {-1},
         .why = "the same key again on the first page deletes it"},
        {.before = {-1, -1}, .pageLine = 0, .drawLine = 20, .after = {1, -1},
         .why = "deleted entries are not on the first page; the first one takes the new mark"},
        {.before = {30, 500, 45}, .pageLine = 30, .drawLine = 45, .after = {-1, 500, -1},
         .why = "both bookmarks on the page go at once, both ends included"},
        {.before = {29, 46}, .pageLine = 30, .drawLine = 45, .after = {30, 29, 46},
         .why = "just outside the page: a new bookmark is set"},
        {.before = {10, 20, 0, 40}, .pageLine = 100, .drawLine = 120, .after = {100, 10, 20, 40},
         .why = "the shift stops at the first free entry"},
        {.before = {10, -1, 30}, .pageLine = 100, .drawLine = 120, .after = {100, 10, 30},
         .why = "a deleted entry absorbs the shift as well"},
        {.before = all27, .pageLine = 900, .drawLine = 920, .after = pushed,
         .why = "a 28th bookmark pushes out entry 27"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Entry 0 is set to 7, an unrelated reading line, so any write to it is caught.
        m_state.Labels = labelTable(7, row.before);
        m_state.PageLine = row.pageLine;
        m_state.DrawLine = row.drawLine;
        m_host.calls.clear();
        EXPECT_TRUE(toggleBookmark(m_state, m_host).ok());
        EXPECT_EQ(m_state.Labels, labelTable(7, row.after)) << "entry 0 is never touched";
        // Both adding and deleting draw the bar, then save, in that order.
        EXPECT_EQ(m_host.calls, (std::vector<std::string>{"bar", "save"}));
    }
}

TEST_F(BookmarksToggle, ReturnsARefusedSaveAfterDrawingTheBar)
{
    m_state.Labels = labelTable(0, {});
    m_state.PageLine = 40;
    m_state.DrawLine = 60;
    // The host returns this failure from its save call, so the test can see that toggleBookmark
    // hands it back unchanged.
    m_host.saveResult = Status::failure(u"Unable to write to /ro/Wenlark.ini");

    const Status status = toggleBookmark(m_state, m_host);

    EXPECT_EQ(status.message(), u"Unable to write to /ro/Wenlark.ini");
    EXPECT_EQ(m_state.Labels, labelTable(0, {40})) << "the bookmark stays set in memory";
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"bar", "save"}));
}

TEST_F(BookmarksToggle, DoesNothingWithoutAnOpenBook)
{
    struct Row {
        bool fileLoaded;
        std::vector<int> labels;
        const char* why;
    };
    // clang-format off
    const Row rows[] = {
        {.fileLoaded = false, .labels = labelTable(5, {40}), .why = "a closed book's table stays as it was"},
        {.fileLoaded = false, .labels = {}, .why = "no book opened since start-up"},
        {.fileLoaded = true, .labels = {}, .why = "an empty table is never indexed"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        m_state.FileLoaded = row.fileLoaded;
        m_state.Labels = row.labels;
        m_state.PageLine = 0;
        m_state.DrawLine = 50;
        m_host.calls.clear();
        // Each of these cases returns ok without indexing the table or calling the host. This
        // holds even with FileLoaded true when the table is empty.
        EXPECT_TRUE(toggleBookmark(m_state, m_host).ok());
        EXPECT_EQ(m_state.Labels, row.labels);
        EXPECT_TRUE(m_host.calls.empty()) << "neither the bar nor a save";
    }
}

} // namespace
} // namespace wenlark
