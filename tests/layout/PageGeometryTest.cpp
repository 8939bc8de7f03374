/*
 * Checks the page geometry arithmetic: turning the font-size box text into a size, picking the
 * render quality from engine and size, the margins with their page-number band and top space, the
 * one-or-two column choice, the row grid that spreads spare height over the rows, truncated row
 * tops, column extents, and reading LayoutSettings from the panel. Most tests are tables whose
 * catches string names the rule each case pins. Two tests sweep whole ranges to hold an invariant
 * rather than single values.
 */
#include "layout/PageGeometry.h"

#include <gtest/gtest.h>

#include "layout/RowLayout.h"

namespace wenlark {
namespace {

TEST(ClampedFontSize, HoldsTheBoxTextToTwelveThroughSeventyTwo)
{
    // lastValid is the size in use: it stands in when the text is empty or not a number, and it
    // too goes through the 12 to 72 clamp, so 0 becomes 12.
    struct Case {
        std::u16string text;
        int lastValid;
        int expected;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.text = u"8", .lastValid = 30, .expected = 12, .catches = "too small a size is raised"},
        {.text = u"90", .lastValid = 30, .expected = 72, .catches = "too large a size is lowered"},
        {.text = u"24", .lastValid = 30, .expected = 24, .catches = "a size in range is taken as it is"},
        {.text = u"", .lastValid = 30, .expected = 30, .catches = "an emptied box keeps the size in use"},
        {.text = u"2a", .lastValid = 40, .expected = 40, .catches = "text that is not a number keeps the size"},
        {.text = u"", .lastValid = 0, .expected = 12, .catches = "a size never set is still held to the range"},
        {.text = u"99999999999", .lastValid = 30, .expected = 72, .catches = "an overlong number does not wrap"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(clampedFontSize(c.text, c.lastValid), c.expected) << c.catches;
}

TEST(ChooseRenderQuality, FollowsEngineAndSize)
{
    // Engine 1 is always NonAntialiased, engine 2 switches to Antialiased between 18 and 19
    // points, and engine 3 is ClearType at both ends of the size range.
    struct Case {
        int engine;
        int fontSize;
        RenderQuality expected;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.engine = 1, .fontSize = 40, .expected = RenderQuality::NonAntialiased, .catches = "engine 1 never smooths"},
        {.engine = 2, .fontSize = 18, .expected = RenderQuality::NonAntialiased, .catches = "engine 2 is sharp to 18"},
        {.engine = 2, .fontSize = 19, .expected = RenderQuality::Antialiased, .catches = "engine 2 smooths from 19"},
        {.engine = 3, .fontSize = 12, .expected = RenderQuality::ClearType, .catches = "engine 3 small"},
        {.engine = 3, .fontSize = 72, .expected = RenderQuality::ClearType, .catches = "engine 3 large"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(chooseRenderQuality(c.engine, c.fontSize), c.expected) << c.catches;
}

TEST(ComputeMargins, BandTopSpaceAndLimits)
{
    struct Case {
        int pageSpace = 0;
        // With the band shown, the top is 18 pixels plus the larger of the row pitch and the page
        // space: 18 + 30 = 48 for page space 0, and 18 + 50 = 68 for page space 50.
        bool pageNumbShow = false;
        // With the dark background and window top 100, the top space is 500 − 13 − 100 = 387. It
        // is capped at a third of the height (300 for 900, 360 for 1080) and never falls below the
        // page space, as the window at 700 shows.
        bool topSpace = false;
        bool fullScreen = false;
        Rgb back{};
        int windowTop = 0;
        int width = 1000;
        int height = 1200;
        // PageUpEstimate works the top space out by its own formula, (500 − 8) × 3 div 5 = 295 for
        // the same background, so it differs from the paint's 360 on the same page.
        TopSpaceRule rule = TopSpaceRule::Paint;
        // Read as top, bottom, side and text area height; in every case the last is the height
        // less top and bottom, e.g. 1200 − 68 − 50 = 1082.
        Margins expected;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.pageSpace = 200, .width = 784, .height = 1000, .expected = {200, 200, 200, 600},
         .catches = "a side margin below a third of the width is kept"},
        {.pageSpace = 200, .width = 500, .height = 540, .expected = {180, 180, 166, 180},
         .catches = "every margin is capped at a third of its side"},
        {.pageSpace = 0, .pageNumbShow = true, .expected = {48, 0, 0, 1152},
         .catches = "the band plus one row pitch when the page space is small"},
        {.pageSpace = 50, .pageNumbShow = true, .expected = {68, 50, 50, 1082},
         .catches = "the band plus the page space when that is larger"},
        {.pageSpace = 50, .pageNumbShow = true, .fullScreen = true, .expected = {50, 50, 50, 1100},
         .catches = "full screen has no band"},
        {.pageSpace = 20, .topSpace = true, .back = {8, 8, 8}, .windowTop = 100, .expected = {387, 20, 20, 793},
         .catches = "top space: 500 - 80 div 6 - window top"},
        {.pageSpace = 20, .topSpace = true, .back = {8, 8, 8}, .windowTop = 100, .height = 900,
         .expected = {300, 20, 20, 580}, .catches = "top space is capped at a third of the height"},
        {.pageSpace = 20, .topSpace = true, .back = {255, 255, 255}, .expected = {75, 20, 20, 1105},
         .catches = "a light background adds little top space"},
        {.pageSpace = 20, .topSpace = true, .back = {8, 8, 8}, .windowTop = 700, .expected = {20, 20, 20, 1160},
         .catches = "a window low on the screen adds none, never less than the page space"},
        {.pageSpace = 20, .topSpace = true, .back = {8, 8, 8}, .height = 1080, .expected = {360, 20, 20, 700},
         .catches = "the paint's rule, capped at 1080 div 3"},
        {.pageSpace = 20, .topSpace = true, .back = {8, 8, 8}, .height = 1080, .rule = TopSpaceRule::PageUpEstimate,
         .expected = {295, 20, 20, 765}, .catches = "the estimate's rule: (500 - 80 div 10) x 3 div 5"},
    };
    // clang-format on
    for (const Case& c : cases) {
        LayoutSettings settings;
        settings.pageSpace = c.pageSpace;
        settings.pageNumbShow = c.pageNumbShow;
        settings.topSpace = c.topSpace;
        ReadingState state;
        state.FullScreen = c.fullScreen;
        // The row pitch that the band cases compare with the page space.
        state.LinePitch = 30;
        state.BackColour = c.back;
        const WindowMetrics window{.clientWidth = c.width, .clientHeight = c.height, .windowTop = c.windowTop};

        const Margins margins = computeMargins(settings, state, window, c.rule);
        EXPECT_EQ(margins.top, c.expected.top) << c.catches;
        EXPECT_EQ(margins.bottom, c.expected.bottom) << c.catches;
        EXPECT_EQ(margins.side, c.expected.side) << c.catches;
        EXPECT_EQ(margins.textAreaHeight, c.expected.textAreaHeight) << c.catches;
    }
}

TEST(ChooseColumns, TwoColumnsFromThirtySevenCells)
{
    // Cells are the width between the two side margins over the 20-pixel character width: (760 −
    // 20) div 20 = 37 is the first count to give two columns, and the gutter 20 − 10 div 2 = 15 is
    // floored at 0.
    struct Case {
        int sideSpacingItem;
        int clientWidth;
        int sideMargin;
        ColumnChoice expected;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.sideSpacingItem = 0, .clientWidth = 740, .sideMargin = 10, .expected = {1, 0},
         .catches = "exactly 36 cells of 20 px keep one column"},
        {.sideSpacingItem = 0, .clientWidth = 760, .sideMargin = 10, .expected = {2, 15},
         .catches = "37 cells give two; gutter CharWidth - side div 2"},
        {.sideSpacingItem = 0, .clientWidth = 1200, .sideMargin = 60, .expected = {2, 0},
         .catches = "a wide margin leaves no gutter, never a negative one"},
        {.sideSpacingItem = 1, .clientWidth = 1200, .sideMargin = 10, .expected = {1, 0},
         .catches = "the 25-character column is always one"},
    };
    // clang-format on
    for (const Case& c : cases) {
        LayoutSettings settings;
        settings.sideSpacingItem = c.sideSpacingItem;
        const ColumnChoice choice = chooseColumns(settings, c.clientWidth, c.sideMargin, 20);
        EXPECT_EQ(choice.count, c.expected.count) << c.catches;
        EXPECT_EQ(choice.gutter, c.expected.gutter) << c.catches;
    }
}

TEST(ComputeRowGrid, SharesSpareHeightAmongRows)
{
    // Only CharHeight is needed for the last row: 300 + 30 − 24 = 306 gives 10 rows, and 306 / 10
    // = 30.6 spreads the leftover among them.
    const RowGrid grid = computeRowGrid(300, 30, 24);
    EXPECT_EQ(grid.rowCount, 10); // 306 div 30
    EXPECT_DOUBLE_EQ(grid.rowPitch, 30.6);

    const RowGrid tiny = computeRowGrid(10, 30, 24); // h = 16, less than one pitch
    // At least one row is kept even when the area holds less than one pitch.
    EXPECT_EQ(tiny.rowCount, 1);
}

TEST(ComputeRowGrid, LastRowNeverPassesTheBottomMargin)
{
    // Any text area that holds a row: the first row at the top margin, the
    // last one's bottom inside the area.
    for (int linePitch : {24, 30, 37, 48}) {
        for (int area = 24; area <= 1200; ++area) {
            PageGeometry geometry;
            geometry.margins.top = 68;
            const RowGrid grid = computeRowGrid(area, linePitch, 24);
            geometry.rowCount = grid.rowCount;
            geometry.rowPitch = grid.rowPitch;
            ASSERT_EQ(rowTop(geometry, 0), 68);
            ASSERT_LE(rowTop(geometry, grid.rowCount - 1) + 24, 68 + area) << "area " << area << " pitch " << linePitch;
            // When there is only one row, the difference to rowTop(1) need only be non-negative.
            ASSERT_GE(rowTop(geometry, 1) - rowTop(geometry, 0), grid.rowCount > 1 ? linePitch : 0);
        }
    }
}

// rowTop truncates the double product of row and rowPitch, so a product that is whole in exact
// arithmetic but lands just below in doubles loses a pixel: with 452 + 32 − 24 = 460 over 14 rows,
// row 7 lands at 229, not 230.
TEST(RowTop, TruncatesTheRealProductOfRowAndPitch)
{
    struct Case {
        int textAreaHeight;
        int linePitch;
        int charHeight;
        int row;
        int top; // below the top margin
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.textAreaHeight = 300, .linePitch = 30, .charHeight = 24, .row = 5, .top = 153,
         .catches = "5 x 30.6 is 153 in doubles too"},
        {.textAreaHeight = 300, .linePitch = 30, .charHeight = 24, .row = 9, .top = 275,
         .catches = "fractions cut off, not rounded: 275.4"},
        {.textAreaHeight = 452, .linePitch = 32, .charHeight = 24, .row = 7, .top = 229,
         .catches = "7 x 460/14 is just under 230 in doubles; exact arithmetic gives 230"},
        {.textAreaHeight = 452, .linePitch = 32, .charHeight = 24, .row = 6, .top = 197,
         .catches = "the row above it on the same page is where exact arithmetic puts it"},
        {.textAreaHeight = 580, .linePitch = 32, .charHeight = 24, .row = 15, .top = 489,
         .catches = "15 x 588/18 is just under 490"},
        {.textAreaHeight = 608, .linePitch = 20, .charHeight = 16, .row = 25, .top = 509,
         .catches = "25 x 20.4 is just under 510"},
    };
    // clang-format on
    for (const Case& c : cases) {
        PageGeometry geometry;
        geometry.margins.top = 40;
        const RowGrid grid = computeRowGrid(c.textAreaHeight, c.linePitch, c.charHeight);
        geometry.rowCount = grid.rowCount;
        geometry.rowPitch = grid.rowPitch;
        EXPECT_EQ(rowTop(geometry, c.row), 40 + c.top) << c.catches;
    }
}

TEST(ColumnExtent, OneTwoAndTwentyFiveCharacterColumns)
{
    LayoutSettings settings;
    PageGeometry geometry;
    geometry.margins.side = 50;

    geometry.columnCount = 2;
    geometry.gutter = 10;
    // cw = (1000 - 150 - 20) div 2 = 415; the second starts at 500 + 10 + 25.
    const ColumnExtent first = columnExtent(settings, geometry, 1, 1000, 20, 0);
    const ColumnExtent second = columnExtent(settings, geometry, 2, 1000, 20, 0);
    EXPECT_EQ(first.left, 50);
    EXPECT_EQ(first.width, 415);
    EXPECT_EQ(second.left, 535);
    // The second column ends one side margin from the right edge: 535 + 415 = 950.
    EXPECT_EQ(second.right, 950);

    geometry.columnCount = 1;
    geometry.gutter = 0;
    // A single column runs from side margin to side margin with no gutter.
    const ColumnExtent wide = columnExtent(settings, geometry, 1, 1000, 20, 0);
    EXPECT_EQ(wide.left, 50);
    EXPECT_EQ(wide.right, 950);

    settings.sideSpacingItem = 1;
    // (20 × 1.28 + 100) × 500 / 100 = 628, centred.
    const ColumnExtent spaced = columnExtent(settings, geometry, 1, 1000, 20, 20);
    // Centring puts the left edge at (1000 − 628) div 2 = 186.
    EXPECT_EQ(spaced.left, 186);
    EXPECT_EQ(spaced.width, 628);
    // Capped by the side margins: 600 - 100.
    const ColumnExtent capped = columnExtent(settings, geometry, 1, 600, 40, 0);
    // Once capped, the column starts at the side margin instead of being centred.
    EXPECT_EQ(capped.left, 50);
    EXPECT_EQ(capped.width, 500);
}

// For each character width and word spacing from 0 to 20, the width of the 25-character column on
// a 4000-pixel client area must fit exactly 25 by computeRowFit.
TEST(ColumnExtent, TwentyFiveCharacterColumnFitsTwentyFiveForEverySpacing)
{
    LayoutSettings settings;
    settings.sideSpacingItem = 1;
    PageGeometry geometry;
    for (int charWidth : {16, 20, 21, 32, 45, 96}) {
        for (int wordSpacing = 0; wordSpacing <= 20; ++wordSpacing) {
            const ColumnExtent extent = columnExtent(settings, geometry, 1, 4000, charWidth, wordSpacing);
            EXPECT_EQ(computeRowFit(extent.width, wordSpacing, charWidth).rowGuess, 25)
                << "char width " << charWidth << " spacing " << wordSpacing;
        }
    }
}

TEST(LayoutSettings, ReadsTheLiveControls)
{
    PanelState panel;
    panel.setNumber(PanelControl::TrackBarSpace, 77);
    panel.setNumber(PanelControl::RadioGroupSideSpace, 1);
    panel.setChecked(PanelControl::ChkBoxTopSpace, true);
    panel.setChecked(PanelControl::ChkPageNumbShow, false);
    panel.setChecked(PanelControl::CheckBoxAutoLab, false);
    panel.setChecked(PanelControl::CheckBoxContrast, true);
    panel.checkEngine(3);
    // The font size comes over as the box's text, "33", not as a number.
    panel.setText(PanelControl::LabeledEditFontSize, u"33");

    const LayoutSettings settings = LayoutSettings::fromPanel(panel);
    EXPECT_EQ(settings.pageSpace, 77);
    EXPECT_EQ(settings.sideSpacingItem, 1);
    EXPECT_TRUE(settings.topSpace);
    EXPECT_FALSE(settings.pageNumbShow);
    EXPECT_FALSE(settings.autoLab);
    EXPECT_TRUE(settings.lowContrast);
    EXPECT_EQ(settings.engine, 3);
    EXPECT_EQ(settings.fontSizeText, u"33");
}

} // namespace
} // namespace wenlark
