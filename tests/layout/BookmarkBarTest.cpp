/*
 * Checks drawBookmarkBar by reading back what it draws on a RecordingCanvas. The fixture opens a
 * 1000-line book in a window 1000 pixels wide, with 28 empty bookmark slots and both the
 * page-number and auto-label boxes checked. Each test changes a few fields, calls draw and
 * inspects the recorded lines and inverted boxes. Lines whose top is 0 are background stripes; the
 * rest are chapter ticks or bookmarks.
 */
#include "layout/BookmarkBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "RecordingCanvas.h"
#include "TestSupport.h"
#include "base/Utf.h"
#include "document/Bookmarks.h"
#include "document/RecordingHost.h"

namespace wenlark {
namespace {

using test::RecordingCanvas;
using Line = RecordingCanvas::Line;

constexpr Rgb kEvenQuiet{22, 22, 22}, kOddQuiet{111, 111, 111};
constexpr Rgb kEvenActive{33, 33, 33}, kOddActive{127, 127, 127};
// Chapter ticks, and bookmarks away from the page, change colour with BarActive. kNear, used for
// bookmarks close to the page, stays the same either way.
constexpr Rgb kChapterQuiet{168, 168, 111}, kChapterActive{192, 192, 111};
constexpr Rgb kFarQuiet{168, 168, 127}, kFarActive{192, 192, 149};
constexpr Rgb kNear{168, 255, 255};

class BookmarkBarTest : public ::testing::Test {
protected:
    BookmarkBarTest()
    {
        state.FileLoaded = true;
        state.LineCount = 1000;
        // A slot holding 0 draws nothing, so only the slots a test sets appear as marks.
        state.Labels.assign(28, 0);
        state.SubLabels.assign(1, 0);
        state.PageLine = 100;
        state.DrawLine = 130;
        // Without ChkPageNumbShow nothing at all is drawn, and without CheckBoxAutoLab no chapter
        // ticks are drawn.
        panel.setChecked(PanelControl::ChkPageNumbShow, true);
        panel.setChecked(PanelControl::CheckBoxAutoLab, true);
    }

    void draw() { drawBookmarkBar(state, panel, canvas, window); }

    // The lines drawn after the stripes: chapter ticks and bookmarks.
    std::vector<Line> marks() const
    {
        std::vector<Line> found;
        for (const Line& line : canvas.all<Line>()) {
            // Stripes start at a top of 0, bookmarks at 2 and ticks at 7, so a nonzero top picks
            // out the marks.
            if (line.top != 0)
                found.push_back(line);
        }
        return found;
    }

    ReadingState state;
    PanelState panel;
    RecordingCanvas canvas;
    // A client area 1000 wide and 600 high, so with 1000 lines each line maps to one pixel column.
    WindowMetrics window{1000, 600, 0, false};
};

TEST_F(BookmarkBarTest, StripesInEveryColumnColouredByBarActive)
{
    for (bool active : {false, true}) {
        canvas.clear();
        state.BarActive = active;
        window.clientWidth = 101;
        draw();
        std::vector<Line> stripes;
        for (const Line& line : canvas.all<Line>()) {
            if (line.top == 0)
                stripes.push_back(line);
        }
        ASSERT_EQ(stripes.size(), 101u) << active;
        for (int x = 0; x < 101; ++x) {
            const Line& stripe = stripes[static_cast<std::size_t>(x)];
            EXPECT_EQ(stripe.x, x);
            EXPECT_EQ(stripe.bottom, 17);
            const Rgb even = active ? kEvenActive : kEvenQuiet;
            const Rgb odd = active ? kOddActive : kOddQuiet;
            EXPECT_EQ(stripe.colour, x % 2 == 0 ? even : odd) << "x " << x << " active " << active;
        }
    }
}

// x(v) is v times clientWidth over LineCount, and the box spans x(PageLine) to x(DrawLine) plus 6,
// on rows 2 to 16. On the last page x(999) is 999, but the left edge stops at 1000 minus 12, which
// is 988. A DrawLine of 1500 lands at 1000, so the right edge is 1006.
TEST_F(BookmarkBarTest, PageBoxIsInvertedFromPageLineToDrawLine)
{
    struct Case {
        const char* what;
        int lineCount;
        int pageLine;
        int drawLine;
        Rect expected;
    };
    // clang-format off
    const Case cases[] = {
        {"the page's lines plus six pixels", 1000, 100, 130, {100, 2, 136, 16}},
        // The left edge keeps 12 pixels from the right edge on the last page.
        {"last page stays visible", 1000, 999, 1000, {988, 2, 1006, 16}},
        // x(v) is the integer part: 1/3 and 2/3 of 1000 pixels.
        {"positions truncated", 3, 1, 2, {333, 2, 672, 16}},
        {"a line past the end maps to the right edge", 1000, 999, 1500, {988, 2, 1006, 16}},
    };
    // clang-format on
    for (const Case& c : cases) {
        canvas.clear();
        state.LineCount = c.lineCount;
        state.PageLine = c.pageLine;
        state.DrawLine = c.drawLine;
        draw();
        const auto boxes = canvas.all<RecordingCanvas::Inverted>();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].rect, c.expected) << c.what;
    }
}

TEST_F(BookmarkBarTest, ChapterTicksOnlyWithAutoLab)
{
    state.SubLabels = {0, 250, 500};
    state.BarActive = true;
    draw();
    const std::vector<Line> ticks = marks();
    ASSERT_EQ(ticks.size(), 2u); // the entry 0 is no label
    EXPECT_EQ(ticks[0].x, 250);
    EXPECT_EQ(ticks[1].x, 500);
    for (const Line& tick : ticks) {
        EXPECT_EQ(tick.top, 7);
        EXPECT_EQ(tick.bottom, 10);
        EXPECT_EQ(tick.colour, kChapterActive);
    }

    canvas.clear();
    state.BarActive = false;
    draw();
    ASSERT_FALSE(marks().empty());
    EXPECT_EQ(marks()[0].colour, kChapterQuiet);

    canvas.clear();
    panel.setChecked(PanelControl::CheckBoxAutoLab, false);
    draw();
    // With auto-label off the ticks go, and since the fixture sets no bookmarks, marks is then
    // empty.
    EXPECT_TRUE(marks().empty());
}

TEST_F(BookmarkBarTest, BookmarksNearAndFarFromThePage)
{
    // 30000 lines, client height 900: near within 30000 div 900 + 1 = 34 lines.
    state.LineCount = 30000;
    window.clientHeight = 900;
    window.clientWidth = 1500;
    state.PageLine = 10000;
    state.DrawLine = 10020;
    state.Labels[0] = 10000; // the reading line is no bookmark
    // 10034 and 9966 lie 34 lines from PageLine and count as near; 10035 and 9965, one line
    // further out, are far.
    state.Labels[1] = 10034;
    state.Labels[2] = 9966;
    state.Labels[3] = 10035;
    state.Labels[4] = 9965;
    state.Labels[5] = -1; // deleted
    panel.setChecked(PanelControl::CheckBoxAutoLab, false);

    for (bool active : {false, true}) {
        canvas.clear();
        state.BarActive = active;
        draw();
        const std::vector<Line> bookmarks = marks();
        ASSERT_EQ(bookmarks.size(), 4u);
        const Rgb far = active ? kFarActive : kFarQuiet;
        // Drawn in slot order 1 to 4. 9966 times 1500 over 30000 is 498.3 and truncates to 498,
        // while 10035 and 9965 give 501.75 and 498.25.
        const Rgb expected[] = {kNear, kNear, far, far};
        const int expectedX[] = {501, 498, 501, 498}; // 10034 / 30000 * 1500 = 501.7
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(bookmarks[i].colour, expected[i]) << i << " active " << active;
            EXPECT_EQ(bookmarks[i].x, expectedX[i]) << i;
            EXPECT_EQ(bookmarks[i].top, 2);
            EXPECT_EQ(bookmarks[i].bottom, 15);
        }
    }
}

TEST_F(BookmarkBarTest, ATwentySeventhBookmarkFillsTheLastSlot)
{
    // A book reopens with 26 bookmarks; the one set next takes slot 27, the
    // last the bar draws, and the one after that pushes the oldest out.
    const test::TempDir dir;
    state.Settings = IniFile(fromUtf8(dir.folder() + "Wenlark.ini"));
    state.FilePath = fromUtf8(dir.folder() + "book.txt");
    for (int key = 1; key <= 26; ++key)
        ASSERT_TRUE(state.Settings.writeInteger(u"book.txt", u"Labels" + fromUtf8(std::to_string(key)), key * 10).ok());
    state.Lines = TextLines(1000, u"行");
    state.LineCount = 1000;
    loadBookmarksAndChapters(state);
    panel.setChecked(PanelControl::CheckBoxAutoLab, false);
    // Sorted because the check is about which columns are drawn, not about slot order.
    const auto bookmarkColumns = [this] {
        canvas.clear();
        draw();
        std::vector<int> columns;
        for (const Line& line : marks())
            columns.push_back(line.x);
        std::sort(columns.begin(), columns.end());
        return columns;
    };
    std::vector<int> expected;
    for (int key = 1; key <= 26; ++key)
        expected.push_back(key * 10); // one pixel per line: 1000 lines over 1000 pixels
    ASSERT_EQ(bookmarkColumns(), expected);

    test::RecordingHost host;
    state.PageLine = 900;
    state.DrawLine = 930;
    // Adds a bookmark at PageLine 900 in slot 27, so the bar now shows 27.
    ASSERT_TRUE(toggleBookmark(state, host).ok());
    expected.push_back(900);
    EXPECT_EQ(bookmarkColumns(), expected);

    state.PageLine = 950;
    state.DrawLine = 980;
    // With every slot full, this toggle drops the oldest bookmark rather than adding a 28th.
    ASSERT_TRUE(toggleBookmark(state, host).ok());
    // The keys run newest first, so the oldest is line 260, from "Labels26".
    expected.erase(std::find(expected.begin(), expected.end(), 260));
    expected.push_back(950);
    EXPECT_EQ(bookmarkColumns(), expected);
}

TEST_F(BookmarkBarTest, MarksAreDrawnOverTheBox)
{
    // The tick at 110 and the bookmark at 120 both lie inside the page box from 100 to 136, so
    // drawing order decides whether the box covers them.
    state.SubLabels = {0, 110};
    state.Labels[1] = 120;
    draw();
    std::size_t boxAt = 0, firstMarkAt = 0, lastStripeAt = 0;
    for (std::size_t i = 0; i < canvas.operations().size(); ++i) {
        const auto& op = canvas.operations()[i];
        if (std::holds_alternative<RecordingCanvas::Inverted>(op))
            boxAt = i;
        else if (const Line* line = std::get_if<Line>(&op)) {
            if (line->top == 0)
                lastStripeAt = i;
            else if (firstMarkAt == 0)
                firstMarkAt = i;
        }
    }
    EXPECT_LT(lastStripeAt, boxAt);
    EXPECT_LT(boxAt, firstMarkAt);
}

TEST_F(BookmarkBarTest, NothingDrawnWithoutTheBar)
{
    struct Case {
        const char* what;
        std::function<void(ReadingState&, PanelState&)> change;
    };
    // clang-format off
    const Case cases[] = {
        {"no book open", [](ReadingState& s, PanelState&) { s.FileLoaded = false; }},
        {"full screen", [](ReadingState& s, PanelState&) { s.FullScreen = true; }},
        {"page numbers off", [](ReadingState&, PanelState& p) { p.setChecked(PanelControl::ChkPageNumbShow, false); }},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A local state, panel and canvas hide the fixture's, so each case starts from the same
        // setup with one change.
        ReadingState state;
        state.FileLoaded = true;
        state.LineCount = 1000;
        state.Labels.assign(28, 0);
        state.Labels[1] = 5;
        state.SubLabels = {0, 50};
        PanelState panel;
        panel.setChecked(PanelControl::ChkPageNumbShow, true);
        panel.setChecked(PanelControl::CheckBoxAutoLab, true);
        c.change(state, panel);
        RecordingCanvas canvas;
        drawBookmarkBar(state, panel, canvas, WindowMetrics{1000, 600, 0, false});
        // Not even the stripes are drawn.
        EXPECT_TRUE(canvas.operations().empty()) << c.what;
    }
}

} // namespace
} // namespace wenlark
