#include "layout/Paging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "RecordingCanvas.h"
#include "TestSupport.h"
#include "base/Utf.h"
#include "document/Bookmarks.h"
#include "layout/PaintPass.h"

namespace wenlark {
namespace {

using test::RecordingCanvas;

constexpr char16_t kBook[] = u"book.txt";

// A one-column page of 25 rows of 25 ideographs: the canvas draws ideographs
// 20 pixels wide and 24 high, the 25-character column is 500 pixels wide,
// and there are no margins.
class PagingTest : public ::testing::Test {
protected:
    PagingTest()
    {
        state.AppDir = fromPath(dir.path()) + u"/";
        state.Settings = IniFile(state.AppDir + u"Wenlark.ini");
        state.PaintLocked = false;
        state.StyleIndex = 1;
        state.FontName = u"楷体";
        panel.setText(PanelControl::LabeledEditFontSize, u"24");
        panel.setNumber(PanelControl::TrackBarSpace, 0);
        panel.setNumber(PanelControl::RadioGroupSideSpace, 1);
    }

    // Lines of three ideographs (one row each), with the lines a case needs put in.
    void openBook(int lineCount, std::initializer_list<std::pair<int, std::u16string>> special = {})
    {
        state.Lines = TextLines(static_cast<std::size_t>(lineCount), u"一行字");
        for (const auto& [index, text] : special)
            (*state.Lines.held())[static_cast<std::size_t>(index)] = text;
        state.LineCount = lineCount;
        state.FileLoaded = true;
        state.BookName = kBook;
        state.Labels.assign(28, 0);
        state.SubLabels.assign(1, 0);
    }

    // The page at (line, offset), painted as the reader sees it before turning.
    void showPage(int line, int offset)
    {
        state.PageLine = line;
        state.PageChar = offset;
        ASSERT_TRUE(paintPage(state, panel, canvas, window).ok());
        canvas.clear();
    }

    int storedReadingLine() const { return state.Settings.readInteger(kBook, u"Labels0", -1); }

    test::TempDir dir;
    ReadingState state;
    PanelState panel;
    RecordingCanvas canvas;
    WindowMetrics window{1000, 600, 0, false};
};

TEST_F(PagingTest, PageDownStartsWhereThePaintStopped)
{
    openBook(100);
    showPage(10, 1);
    ASSERT_EQ(state.DrawLine, 35);

    ASSERT_TRUE(showNextPage(state, panel, canvas, window).ok());
    EXPECT_EQ(state.PageLine, 35);
    EXPECT_EQ(state.PageChar, 1);
    EXPECT_EQ(state.DrawLine, 60);
    EXPECT_EQ(state.Labels[0], 60);
    EXPECT_EQ(storedReadingLine(), 60);
    EXPECT_FALSE(canvas.all<RecordingCanvas::Glyph>().empty());
}

TEST_F(PagingTest, PageDownContinuesInsideALine)
{
    openBook(100, {{34, std::u16string(60, u'长')}});
    showPage(10, 1); // the last row shows characters 1..25 of line 34
    ASSERT_EQ(state.DrawLine, 34);
    ASSERT_EQ(state.DrawChar, 26);

    ASSERT_TRUE(showNextPage(state, panel, canvas, window).ok());
    EXPECT_EQ(state.PageLine, 34);
    EXPECT_EQ(state.PageChar, 26);
}

TEST_F(PagingTest, PageDownOnTheLastPageRedrawsIt)
{
    openBook(40);
    showPage(30, 1);
    ASSERT_EQ(state.DrawLine, 40);

    std::vector<std::vector<std::tuple<int, int, char16_t>>> pages;
    for (int turn = 0; turn < 2; ++turn) {
        canvas.clear();
        ASSERT_TRUE(showNextPage(state, panel, canvas, window).ok());
        EXPECT_EQ(state.PageLine, 30);
        EXPECT_EQ(state.PageChar, 1);
        EXPECT_EQ(state.DrawLine, 40);
        EXPECT_EQ(storedReadingLine(), 40);
        pages.emplace_back();
        for (const auto& glyph : canvas.all<RecordingCanvas::Glyph>())
            pages.back().emplace_back(glyph.x, glyph.y, glyph.character);
    }
    EXPECT_FALSE(pages[0].empty());
    EXPECT_EQ(pages[0], pages[1]);
}

TEST_F(PagingTest, PageTurnsThatDoNothing)
{
    struct Case {
        const char* what;
        std::function<void(ReadingState&, WindowMetrics&)> setUp;
        std::function<Status()> turn;
    };
    auto down = [this] { return showNextPage(state, panel, canvas, window); };
    auto up = [this] { return showPreviousPage(state, panel, canvas, window); };
    auto scroll = [this] { return jumpToBarPosition(state, panel, canvas, window, 500, 5); };
    auto panelShown = [](ReadingState&, WindowMetrics& w) { w.panelVisible = true; };
    auto bookClosed = [](ReadingState& s, WindowMetrics&) { s.FileLoaded = false; };
    // clang-format off
    const Case cases[] = {
        {"page down with the panel shown", panelShown, down},
        {"page down with the book closed", bookClosed, down},
        {"page up with the panel shown", panelShown, up},
        {"page up with the book closed", bookClosed, up},
        // The page shown ends inside the first line.
        {"page up within the first line", [](ReadingState& s, WindowMetrics&) { s.DrawLine = 0; }, up},
        {"band click with the book closed", bookClosed, scroll},
    };
    // clang-format on
    for (const Case& c : cases) {
        openBook(100);
        window.panelVisible = false;
        showPage(40, 3);
        c.setUp(state, window);
        const int drawLine = state.DrawLine;
        const std::vector<int> labels = state.Labels;

        ASSERT_TRUE(c.turn().ok()) << c.what;
        EXPECT_EQ(state.PageLine, 40) << c.what;
        EXPECT_EQ(state.PageChar, 3) << c.what;
        EXPECT_EQ(state.DrawLine, drawLine) << c.what;
        EXPECT_EQ(state.Labels, labels) << c.what;
        EXPECT_EQ(storedReadingLine(), -1) << c.what;
        EXPECT_TRUE(canvas.operations().empty()) << c.what;
    }
}

TEST_F(PagingTest, PageUpCountsRowsBack)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::u16string>> special;
        int pageLine, pageChar;
        int expectedLine, expectedChar;
    };
    // clang-format off
    const Case cases[] = {
        {"one row per line", {}, 50, 1, 25, 1},
        // The characters before offset 200 of line 50 are eight rows of 25 (the last one 24).
        {"start inside a line counts its first part", {{50, std::u16string(300, u'长')}}, 50, 200, 33, 1},
        // 40 rows of 25 in line 40; 25 rows back from line 41 lands 15 rows into it.
        {"the page begins at a row start inside a long line", {{40, std::u16string(1000, u'长')}}, 41, 1, 40, 376},
        {"fewer rows than a page lands on the first line", {}, 10, 1, 0, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        openBook(100);
        for (const auto& [index, text] : c.special)
            (*state.Lines.held())[static_cast<std::size_t>(index)] = text;
        showPage(c.pageLine, c.pageChar);

        ASSERT_TRUE(showPreviousPage(state, panel, canvas, window).ok()) << c.what;
        EXPECT_EQ(state.PageLine, c.expectedLine) << c.what;
        EXPECT_EQ(state.PageChar, c.expectedChar) << c.what;
        EXPECT_EQ(state.Labels[0], state.DrawLine) << c.what;
        EXPECT_EQ(storedReadingLine(), state.DrawLine) << c.what;
        EXPECT_FALSE(canvas.all<RecordingCanvas::Glyph>().empty()) << c.what;
    }
}

// A dark background pushes the paint's first row down to a third of the
// height (500 - 80 div 6 = 487, capped at 360), the estimate's only to
// (500 - 8) * 3 div 5 = 295: the estimate goes back 32 rows, the page shows 30.
TEST_F(PagingTest, PageUpUsesItsOwnTopSpace)
{
    openBook(200);
    panel.setChecked(PanelControl::ChkBoxTopSpace, true);
    state.BackColour = Rgb{8, 8, 8};
    window = WindowMetrics{1000, 1080, 0, false};
    showPage(100, 1);
    ASSERT_EQ(state.DrawLine, 130);

    ASSERT_TRUE(showPreviousPage(state, panel, canvas, window).ok());
    EXPECT_EQ(state.PageLine, 68);
    EXPECT_EQ(state.DrawLine, 98);
    EXPECT_EQ(storedReadingLine(), 98);
}

std::vector<int> labelsWith(std::initializer_list<int> bookmarks, int others = 0)
{
    std::vector<int> labels(28, others);
    labels[0] = 0;
    std::size_t index = 1;
    for (int bookmark : bookmarks)
        labels[index++] = bookmark;
    return labels;
}

// 10000 lines in a band 1000 pixels wide: x maps to line 10x. With the client
// height 600, bookmarks snap within 100 lines, chapter labels within 66.
TEST_F(PagingTest, BandJumpsSnapToMarks)
{
    struct Case {
        const char* what;
        std::vector<int> labels;
        std::vector<int> subLabels;
        int x, y;
        int expectedLine;
        int expectedStored; // -1: nothing written
    };
    const std::vector<int> noBookmarks = labelsWith({}, -1);
    std::vector<int> readingLineOnly = noBookmarks;
    readingLineOnly[0] = 4990;
    // clang-format off
    const Case cases[] = {
        {"below the band nothing happens", labelsWith({5000}), {0}, 500, 19, 1234, -1},
        {"the band's last row acts", noBookmarks, {0}, 500, 18, 5000, 5000},
        // Free entries hold 0 and take part: near the start the jump snaps to line 0.
        {"left edge snaps to a free entry", labelsWith({}), {0}, 0, 5, 0, -1},
        {"left edge without free entries", noBookmarks, {0}, 0, 5, 0, 0},
        {"right edge is the last line", noBookmarks, {0}, 1000, 5, 9999, 9999},
        {"bookmark 100 lines away snaps", labelsWith({5000}), {0}, 490, 5, 5000, -1},
        {"bookmark 110 lines away does not", labelsWith({5000}), {0}, 489, 5, 4890, 4890},
        {"nearest bookmark wins", labelsWith({5050, 4960}), {0}, 500, 5, 4960, -1},
        {"tie goes to the lower index", labelsWith({5030, 4970}), {0}, 500, 5, 5030, -1},
        {"tie goes to the lower index, swapped", labelsWith({4970, 5030}), {0}, 500, 5, 4970, -1},
        // Entry 0 is the reading line, not a bookmark.
        {"reading line does not snap", readingLineOnly, {0}, 500, 5, 5000, 5000},
        // Bookmarks are looked at first, whatever chapter label is nearer.
        {"bookmark before a nearer chapter", labelsWith({5080}, -1), {0, 5000}, 500, 5, 5080, -1},
        {"chapter label within 66 lines", noBookmarks, {0, 3000, 5060}, 500, 5, 5060, 5060},
        {"chapter label 70 lines away does not snap", noBookmarks, {0, 5070}, 500, 5, 5000, 5000},
        {"chapter entry 0 is not scanned", noBookmarks, {4990}, 500, 5, 5000, 5000},
    };
    // clang-format on
    for (const Case& c : cases) {
        openBook(10000);
        std::filesystem::remove(dir.path() / "Wenlark.ini");
        state.Labels = c.labels;
        state.SubLabels = c.subLabels;
        showPage(1234, 7);
        const int labelZero = state.Labels[0];

        ASSERT_TRUE(jumpToBarPosition(state, panel, canvas, window, c.x, c.y).ok()) << c.what;
        EXPECT_EQ(state.PageLine, c.expectedLine) << c.what;
        EXPECT_EQ(storedReadingLine(), c.expectedStored) << c.what;
        if (c.y > 18) {
            EXPECT_EQ(state.PageChar, 7) << c.what;
            EXPECT_TRUE(canvas.operations().empty()) << c.what;
            continue;
        }
        EXPECT_EQ(state.PageChar, 1) << c.what;
        EXPECT_EQ(state.Labels[0], c.expectedStored == -1 ? labelZero : c.expectedStored) << c.what;
        EXPECT_EQ(state.DrawLine, c.expectedLine + std::min(25, 10000 - c.expectedLine)) << c.what;
    }
}

TEST_F(PagingTest, RefusedWriteIsReported)
{
    openBook(100);
    showPage(10, 1);
    state.Settings = IniFile(state.AppDir + u"missing/Wenlark.ini");
    const Status status = showNextPage(state, panel, canvas, window);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(state.PageLine, 35); // the page is turned and drawn all the same
    EXPECT_FALSE(canvas.all<RecordingCanvas::Glyph>().empty());
}

TEST_F(PagingTest, EveryTurnStoresTheCharacterTheBookReopensAt)
{
    // One line of a whole book: only the character tells the pages apart,
    // and a killed program has no closing write to store it.
    openBook(1, {{0, std::u16string(5000, u'长')}});
    state.FilePath = state.AppDir + kBook;
    // No bookmarks (a free entry is a mark at line 0): the jump goes to the line and stores it.
    std::fill(state.Labels.begin() + 1, state.Labels.end(), -1);
    showPage(0, 1);

    enum class Move { Next, Previous, BarStart };
    struct Case {
        Move move;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.move = Move::Next, .catches = "a page down stores no character"},
        {.move = Move::Next, .catches = "the character of the page before is stored"},
        {.move = Move::Next, .catches = "the next page's start stored instead of this page's"},
        {.move = Move::Previous, .catches = "a page up stores no character"},
        {.move = Move::BarStart, .catches = "a jump on the bar keeps the old character"},
        {.move = Move::Next, .catches = "a turn after a jump"},
    };
    // clang-format on
    for (const Case& c : cases) {
        switch (c.move) {
        case Move::Next: ASSERT_TRUE(showNextPage(state, panel, canvas, window).ok()); break;
        case Move::Previous: ASSERT_TRUE(showPreviousPage(state, panel, canvas, window).ok()); break;
        case Move::BarStart: ASSERT_TRUE(jumpToBarPosition(state, panel, canvas, window, 0, 0).ok()); break;
        }
        ReadingState reopened;
        reopened.Settings = state.Settings;
        reopened.FilePath = state.FilePath;
        reopened.Lines = state.Lines.decodedCopy();
        reopened.LineCount = state.LineCount;
        loadBookmarksAndChapters(reopened);
        EXPECT_EQ(reopened.PageLine, state.PageLine) << c.catches;
        EXPECT_EQ(reopened.PageChar, state.PageChar) << c.catches;
    }
    EXPECT_GT(state.PageChar, 1) << "the pages never left the line's start";
}

} // namespace
} // namespace wenlark
