/*
 * Checks the row layout from its parts up: blank trimming, the line-breaking rules that move a
 * row's end, RowBreaker::planRow choosing a row's length, slots and spacing, drawRow placing
 * glyphs, and drawPageRows walking lines and columns through a ReadingState. Each test draws onto
 * a RecordingCanvas whose set widths make every expected length and x position a small sum of 20
 * px glyphs and 10 px spaces, and reads the drawn glyphs back with their characters and
 * coordinates. Rows are planned from a 1-based character offset, and each RowPlan's nextChar and
 * nextLine say where the following call starts.
 */
#include "layout/RowLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "RecordingCanvas.h"
#include "layout/GlyphEffects.h"

namespace wenlark {
namespace {

using test::RecordingCanvas;
using Glyph = RecordingCanvas::Glyph;

// `count` distinct ideographs, so that a drawn glyph tells where it came from.
std::u16string ideographs(int count, char16_t first = u'\u4E00')
{
    // Each ideograph is `first` plus its index, so the 26th from U+4E00 is U+4E19 and a drawn
    // glyph's character gives its place in the line.
    std::u16string text;
    for (int i = 0; i < count; ++i)
        text.push_back(static_cast<char16_t>(first + i));
    return text;
}

// A measurer that counts what it is asked.
class CountingMeasurer : public RecordingCanvas {
public:
    // Whole-string measurements and single advances are counted apart, so a test can bound each
    // kind of call on its own.
    int textWidth(std::u16string_view text) override
    {
        ++widthCalls;
        return RecordingCanvas::textWidth(text);
    }
    int characterWidth(char16_t character) override
    {
        ++advanceCalls;
        return RecordingCanvas::characterWidth(character);
    }
    int widthCalls = 0;
    int advanceCalls = 0;
};

TEST(TrimBlanks, RemovesAsciiAndIdeographicBlanksAtBothEnds)
{
    // U+3000 and the ASCII space are trimmed from both ends, while a tab and blanks between
    // characters stay.
    struct Case {
        std::u16string_view in;
        std::u16string_view out;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.in = u"\u3000\u3000第一章 ", .out = u"第一章", .catches = "paragraph indent and a trailing space"},
        {.in = u" \u3000 ", .out = u"", .catches = "only blanks"},
        {.in = u"", .out = u"", .catches = "empty stays empty"},
        {.in = u"甲 乙", .out = u"甲 乙", .catches = "inner blanks stay"},
        {.in = u"\t甲", .out = u"\t甲", .catches = "a tab is not a blank here"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(trimBlanks(c.in), c.out) << c.catches;
}

TEST(ApplyLineBreakRules, MovesTheBreakBackOverBracketsAndClosingMarks)
{
    // k is the proposed row length counted from `from`, and the result is the length after the
    // rules; in 甲乙丙丁戊，、。！己 with k = 8 the next row would start with ！, then 。, then 、, so three
    // passes give 5 and the ， that now starts the next row is left there.
    struct Case {
        std::u16string_view line;
        int from;
        int k;
        int expected;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.line = u"甲乙丙（丁戊", .from = 1, .k = 4, .expected = 3, .catches = "an opening bracket goes to the next row"},
        {.line = u"甲乙丙丁，戊", .from = 1, .k = 4, .expected = 3,
         .catches = "a comma takes the character before it along"},
        {.line = u"甲乙丙“丁”，戊", .from = 1, .k = 4, .expected = 3, .catches = "an opening quote at the end"},
        {.line = u"甲乙丙丁戊，、。！己", .from = 1, .k = 8, .expected = 5,
         .catches = "three passes at most: a longer run of marks is left"},
        {.line = u"甲，乙", .from = 1, .k = 1, .expected = 1, .catches = "a row of one is never shortened"},
        {.line = u"甲乙", .from = 1, .k = 5, .expected = 5, .catches = "past the end of the line nothing matches"},
        {.line = u"甲乙丙丁戊（己", .from = 3, .k = 4, .expected = 3, .catches = "offsets count from the row's start"},
        {.line = u"甲乙（，丙", .from = 1, .k = 3, .expected = 2,
         .catches = "the bracket moves on; the next row starts with it, not with the comma"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(applyLineBreakRules(c.line, c.from, c.k), c.expected) << c.catches;
}

// Full-width glyphs are 20 px; a column of 567 with 10% word spacing leaves a
// FitWidth of 510, so RowGuess is 25.
class RowBreakerTest : public ::testing::Test {
protected:
    // 567 × 0.9 = 510.3 gives the FitWidth 510, and 510 / 20 = 25.5 gives the RowGuess 25.
    static constexpr int kColumnWidth = 567;
    static constexpr int kWordSpacing = 10;

    RecordingCanvas canvas;
    RowBreaker breaker{canvas, kColumnWidth, kWordSpacing, 20};
};

TEST_F(RowBreakerTest, ClosingAndFullRowsAroundRowGuess)
{
    // These two values are the numbers every case below is worked from.
    ASSERT_EQ(breaker.fit().fitWidth, 510);
    ASSERT_EQ(breaker.fit().rowGuess, 25);

    struct Case {
        int length; // ideographs, the last one a full stop so that nothing is centred
        // A row is expected to close when its width plus two 20 px spaces fits FitWidth: 23
        // ideographs give 460 + 40 = 500 ≤ 510, while 24 give 520 > 510.
        bool closing;
        int slots;
        std::size_t drawn;
        // Full rows expect (567 − drawn width) / (slots − 1), so 24 ideographs of 480 px leave 87
        // px over 25 gaps; closing rows expect the justified density instead, the drawn width
        // divided by 0.9 less itself, split over the drawn count.
        double extraPerGap;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.length = 23, .closing = true, .slots = 23, .drawn = 23, .extraPerGap = (460 / 0.9 - 460) / 23,
         .catches = "fits with two ideographic spaces to spare: closing, not stretched"},
        {.length = 24, .closing = false, .slots = 26, .drawn = 24, .extraPerGap = (567.0 - 480) / 25,
         .catches = "fits but not with the spare: a full row of RowGuess + 1 positions"},
        {.length = 25, .closing = false, .slots = 26, .drawn = 25, .extraPerGap = (567.0 - 500) / 25,
         .catches = "25 fit exactly; spread as 26 positions"},
        {.length = 40, .closing = false, .slots = 25, .drawn = 25, .extraPerGap = (567.0 - 500) / 24,
         .catches = "a long line fills 25 and justifies them to the edge"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The final 。 rules out centring, so only closing, slots and spacing vary between cases.
        const std::u16string line = ideographs(c.length - 1) + u"。";
        const RowPlan row = breaker.planRow(line, 1);
        EXPECT_EQ(row.closing, c.closing) << c.catches;
        EXPECT_EQ(row.slots, c.slots) << c.catches;
        EXPECT_EQ(row.text.size(), c.drawn) << c.catches;
        EXPECT_NEAR(row.extraPerGap, c.extraPerGap, 1e-9) << c.catches;
    }
}

TEST_F(RowBreakerTest, LongLineContinuesWithAClosingRowOfTheRest)
{
    const std::u16string line = ideographs(40);
    const RowPlan first = breaker.planRow(line, 1);
    ASSERT_FALSE(first.nextLine);
    // nextChar is 1-based: 25 ideographs were drawn, so the next row starts at 26.
    ASSERT_EQ(first.nextChar, 26);

    const RowPlan rest = breaker.planRow(line, first.nextChar);
    EXPECT_TRUE(rest.closing);
    // substr(25) is the 0-based tail after those 25: 15 ideographs, 300 px, hence the 15 in the
    // expected spacing.
    EXPECT_EQ(rest.text, std::u16string_view(line).substr(25));
    // Spaced at the justified density, not stretched, and not centred mid-line.
    EXPECT_NEAR(rest.extraPerGap, (300 / 0.9 - 300) / 15, 1e-9);
    EXPECT_TRUE(rest.nextLine);
}

TEST_F(RowBreakerTest, BreakRulesShapeTheRowAndTheNextOne)
{
    // "（" would end the row: it starts the next one.
    std::u16string bracket = ideographs(24) + u"（" + ideographs(15, u'\u5000');
    // 24 ideographs then （ at position 25: a 25-glyph row would end on the bracket, so it stops at
    // 24 and nextChar points at the bracket.
    RowPlan row = breaker.planRow(bracket, 1);
    EXPECT_EQ(row.slots, 24);
    EXPECT_EQ(bracket[static_cast<std::size_t>(row.nextChar - 1)], u'（');

    // "，" would start the next row: the character before it goes along.
    std::u16string comma = ideographs(25) + u"，" + ideographs(15, u'\u5000');
    // Here a 25-glyph row would leave ， to open the next row; the row drops to 24 and the next one
    // begins with the 25th ideograph and the comma.
    row = breaker.planRow(comma, 1);
    EXPECT_EQ(row.slots, 24);
    EXPECT_EQ(comma.substr(static_cast<std::size_t>(row.nextChar - 1), 2), ideographs(25).substr(24) + u"，");
}

TEST_F(RowBreakerTest, FullRowMeasuresOnlyAFewPrefixes)
{
    // A fresh measurer with its own RowBreaker, so calls made on the fixture's canvas are not
    // counted.
    CountingMeasurer measurer;
    RowBreaker counted(measurer, kColumnWidth, kWordSpacing, 20);
    // At 2000 ideographs, measuring every prefix up to the end would far exceed the bounds below.
    const std::u16string line = ideographs(2000);
    counted.planRow(line, 1);
    // The closing test, the prefix at RowGuess + 2, the row text...
    EXPECT_LE(measurer.widthCalls, 6);
    // ...and a character or two taken off while the row shrinks to FitWidth.
    EXPECT_LE(measurer.advanceCalls, 2);
}

TEST_F(RowBreakerTest, GlyphWiderThanTheRowStillAdvances)
{
    // 巨 is 700 px, wider than the 567 px column, yet the row takes it alone and nextChar moves to
    // 2, so the next call starts past it.
    canvas.widths[u'巨'] = 700;
    const std::u16string line = u"巨巨甲乙";
    const RowPlan row = breaker.planRow(line, 1);
    EXPECT_FALSE(row.closing);
    EXPECT_EQ(row.slots, 1);
    EXPECT_EQ(row.text, u"巨");
    EXPECT_EQ(row.nextChar, 2);
}

TEST_F(RowBreakerTest, PositionPastTheLineGivesAnEmptyClosingRow)
{
    // Offset 9 lies past the two-character line; the plan is empty, closing and moves to the next
    // line.
    const RowPlan row = breaker.planRow(u"甲乙", 9);
    EXPECT_TRUE(row.closing);
    EXPECT_TRUE(row.text.empty());
    EXPECT_TRUE(row.nextLine);
}

// Centring is easiest to follow without word spacing: FitWidth 510, and a
// space is 10 px wide.
class CentringTest : public ::testing::Test {
protected:
    // Plans one row from drawChar on a 510 px column with no word spacing, draws it at x 100, and
    // returns the first glyph's x, or -1 when nothing was drawn.
    int firstInkX(std::u16string_view line, int drawChar)
    {
        RecordingCanvas canvas;
        RowBreaker breaker(canvas, 510, 0, 20);
        GlyphPainter painter(canvas, GlyphLook{});
        drawRow(canvas, painter, breaker.planRow(line, drawChar), 100, 0);
        const auto glyphs = canvas.all<Glyph>();
        return glyphs.empty() ? -1 : glyphs.front().x;
    }
};

TEST_F(CentringTest, ShortLinesWithoutAFinalMarkAreCentred)
{
    // A centred row shifts by whole 10 px spaces, so the trimmed 60 px title lands at 100 + 22 ×
    // 10; a row started at offset 2 is mid-line and stays at the edge.
    struct Case {
        std::u16string_view line;
        int drawChar;
        int x;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        // (510 - 60) / 10 / 2 = 22.5, rounded to the even 22 spaces.
        {.line = u"甲乙丙", .drawChar = 1, .x = 100 + 220, .catches = "a title is centred"},
        {.line = u"\u3000\u3000甲乙丙  ", .drawChar = 1, .x = 100 + 220, .catches = "blanks around it do not count"},
        {.line = u"甲乙丙。", .drawChar = 1, .x = 100, .catches = "a sentence is not centred"},
        {.line = u"甲乙丙。  ", .drawChar = 1, .x = 100, .catches = "trailing spaces do not hide the full stop"},
        {.line = u"甲乙丙丁", .drawChar = 2, .x = 100, .catches = "the end of a line from a previous page"},
        {.line = u"甲乙丙", .drawChar = 0, .x = 100 + 220, .catches = "offset 0 is the line's start"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(firstInkX(c.line, c.drawChar), c.x) << c.catches;
}

TEST(DrawRow, JustifiedRowReachesTheColumnEdge)
{
    // A 200-ideograph line always fills a row, so every pair of spacing and column width is
    // checked on a full, justified row.
    for (int wordSpacing : {0, 7, 10, 20}) {
        for (int columnWidth : {511, 567, 600, 733, 1000}) {
            RecordingCanvas canvas;
            RowBreaker breaker(canvas, columnWidth, wordSpacing, 20);
            GlyphPainter painter(canvas, GlyphLook{});
            const std::u16string line = ideographs(200);
            const RowPlan row = breaker.planRow(line, 1);
            ASSERT_FALSE(row.closing);
            drawRow(canvas, painter, row, 50, 0);

            const auto glyphs = canvas.all<Glyph>();
            // One glyph per slot, so every planned position is drawn.
            ASSERT_EQ(glyphs.size(), static_cast<std::size_t>(row.slots));
            for (std::size_t i = 1; i < glyphs.size(); ++i) {
                // Each step is the glyph plus its share of spacing, fractions carried.
                const int gap = glyphs[i].x - glyphs[i - 1].x - 20;
                // The gap after each glyph may only be the floor or the ceiling of extraPerGap.
                ASSERT_TRUE(gap == static_cast<int>(std::floor(row.extraPerGap)) ||
                            gap == static_cast<int>(std::ceil(row.extraPerGap)))
                    << "gap " << gap << " extra " << row.extraPerGap;
            }
            // The last glyph's right edge must land within 1 px of the column's edge at 50 +
            // columnWidth, so rounding does not pile up across the row.
            EXPECT_LE(std::abs(glyphs.back().x + 20 - (50 + columnWidth)), 1)
                << "spacing " << wordSpacing << " column " << columnWidth;
        }
    }
}

// The page loop on a state of its own: full-width glyphs 20 px, rows 30 px apart.
class PageRowsTest : public ::testing::Test {
protected:
    // Rows fall at y = 40, 70 and 100, the top margin plus one 30 px pitch per row; with 50 px
    // side margins a 600 px client leaves a 500 px column of 25 ideographs.
    PageRowsTest()
    {
        state.CharWidth = 20;
        state.WordSpacing = 0;
        geometry.margins.top = 40;
        geometry.margins.side = 50;
        geometry.rowCount = 3;
        geometry.rowPitch = 30;
    }

    void draw(int clientWidth)
    {
        // Each draw starts DrawLine and DrawChar from the page start, DrawChar at least 1; the
        // tests then read where the walk left them.
        state.DrawLine = state.PageLine;
        state.DrawChar = std::max(state.PageChar, 1);
        GlyphPainter painter(canvas, GlyphLook{});
        drawPageRows(state, canvas, painter, settings, geometry, clientWidth);
    }

    // The glyphs of one row, picked out by their y.
    std::vector<Glyph> glyphsAt(int y) const
    {
        std::vector<Glyph> found;
        for (const Glyph& glyph : canvas.all<Glyph>())
            if (glyph.y == y)
                found.push_back(glyph);
        return found;
    }

    ReadingState state;
    LayoutSettings settings;
    PageGeometry geometry;
    RecordingCanvas canvas;
};

TEST_F(PageRowsTest, EmptyLineTakesOneRowAndLastPageEndsAtTheLineCount)
{
    state.Lines = {u"甲乙。", u"", u"丙。"};
    draw(600);

    EXPECT_EQ(glyphsAt(40).size(), 3u);
    EXPECT_TRUE(glyphsAt(70).empty());
    ASSERT_EQ(glyphsAt(100).size(), 2u);
    EXPECT_EQ(glyphsAt(100).front().character, u'丙');
    // After the third line DrawLine equals the line count, 3, with DrawChar back at 1.
    EXPECT_EQ(state.DrawLine, 3);
    EXPECT_EQ(state.DrawChar, 1);
}

TEST_F(PageRowsTest, RowsStopAtTheRowCountMidLine)
{
    state.Lines = {ideographs(100)};
    draw(600); // column 500 wide: 25 per row
    EXPECT_EQ(canvas.all<Glyph>().size(), 75u);
    EXPECT_EQ(state.DrawLine, 0);
    EXPECT_EQ(state.DrawChar, 76);
}

TEST_F(PageRowsTest, SecondColumnContinuesTheLineWhereTheFirstStopped)
{
    geometry.columnCount = 2;
    geometry.rowCount = 2;
    state.Lines = {ideographs(100), u"尾。"};
    draw(1100); // columns of (1100 - 150) div 2 = 475: 23 per row

    // (1100 − 3 × 50) / 2 = 475 per column, 23 ideographs per row; the second column starts at 50
    // + 475 + 50 = 575 with index 46 after two rows of 23, and its own two rows end with character
    // 93 next.
    const auto top = glyphsAt(40);
    ASSERT_FALSE(top.empty());
    const auto secondColumn = std::find_if(top.begin(), top.end(), [](const Glyph& g) { return g.x >= 575; });
    ASSERT_NE(secondColumn, top.end());
    EXPECT_EQ(secondColumn->x, 575);
    EXPECT_EQ(secondColumn->character, ideographs(100)[46]);
    EXPECT_EQ(state.DrawLine, 0);
    EXPECT_EQ(state.DrawChar, 93);
    // The second column's start is held in PageLine/PageChar until the paint puts the page start back.
    EXPECT_EQ(state.PageChar, 47);
}

TEST_F(PageRowsTest, NothingIsDrawnForNoLines)
{
    state.Lines = TextLines();
    // PageLine -1 marks no line; the walk draws nothing and leaves DrawLine at -1.
    state.PageLine = -1;
    draw(600);
    EXPECT_TRUE(canvas.operations().empty());
    EXPECT_EQ(state.DrawLine, -1);
}

} // namespace
} // namespace wenlark
