#include "layout/PageUpEstimate.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "RecordingCanvas.h"

namespace wenlark {
namespace {

using test::RecordingCanvas;

// Ideographs and full-width signs are 20 pixels wide, ASCII 10: with the
// whole width 200 a row holds ten ideographs.
constexpr EstimateRowRule kTenPerRow{.rowWidth = 200, .firstGuess = 8};

std::u16string ideographs(std::size_t count)
{
    return std::u16string(count, u'字');
}

TEST(EstimateRowRuleTest, WidthAndFirstGuess)
{
    struct Case {
        const char* what;
        int sideSpacingItem;
        int clientWidth;
        int sideMargin;
        ColumnChoice columns;
        int charWidth;
        int wordSpacing;
        EstimateRowRule expected;
    };
    // clang-format off
    const Case cases[] = {
        // The whole width between the margins, not the paint's FitWidth; m = 45, start two short.
        {"one column", 0, 1000, 50, {1, 0}, 20, 0, {900, 43}},
        // Word spacing lowers the guess, not the width: m = trunc(900 * 100 / 20 / 120) = 37.
        {"word spacing", 0, 1000, 50, {1, 0}, 20, 20, {900, 35}},
        // Half of what is left after three margins and the widened gutter.
        {"two columns", 0, 1920, 50, {2, 10}, 20, 0, {875, 41}},
        // (20 * 1.25 + 100) * 500 / 100 = 625; the paint's 1.28 would give 628.
        {"25 per row uses 1.25", 1, 1920, 50, {1, 0}, 20, 20, {625, 24}},
        // (2 * 1.25 + 100) * 500 / 100 = 512.5 rounds to the even 512.
        {"25 per row rounds halves to even", 1, 1920, 50, {1, 0}, 20, 2, {512, 23}},
        // The margins cap the 25-character column.
        {"25 per row capped by the margins", 1, 600, 50, {1, 0}, 20, 0, {500, 23}},
        // m below 3 starts from 1.
        {"narrow column", 0, 150, 50, {1, 0}, 20, 0, {50, 1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        LayoutSettings settings;
        settings.sideSpacingItem = c.sideSpacingItem;
        const EstimateRowRule rule =
            estimateRowRule(settings, c.clientWidth, c.sideMargin, c.columns, c.charWidth, c.wordSpacing);
        EXPECT_EQ(rule.rowWidth, c.expected.rowWidth) << c.what;
        EXPECT_EQ(rule.firstGuess, c.expected.firstGuess) << c.what;
    }
}

TEST(EstimateRowsTest, RowsOfOnePage)
{
    struct Case {
        const char* what;
        int textAreaHeight;
        int linePitch;
        int charHeight;
        int columnCount;
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {"rows of the text area", 785, 24, 24, 1, 32},
        // The last row needs only CharHeight, not a whole pitch: (36 - 24 + 700) div 36.
        {"last row without its spacing", 700, 36, 24, 1, 19},
        {"two columns go back twice as far", 785, 24, 24, 2, 64},
        {"a text area shorter than a row still counts one", 10, 36, 24, 1, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        Margins margins;
        margins.textAreaHeight = c.textAreaHeight;
        EXPECT_EQ(estimateRowsToGoBack(margins, c.linePitch, c.charHeight, ColumnChoice{c.columnCount, 0}), c.expected)
            << c.what;
    }
}

TEST(EstimateRowLengthTest, GrowsThenFollowsTheLineBreakingRules)
{
    struct Case {
        const char* what;
        std::u16string line;
        int segmentEnd; // the page start inside the line
        int from;
        EstimateRowRule rule;
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {"ten ideographs fill 200 pixels", ideographs(30), 31, 1, kTenPerRow, 10},
        {"half-width characters fit twice as many", std::u16string(40, u'a'), 41, 1, kTenPerRow, 20},
        // Growing only: a first guess beyond the fit is kept, never shrunk.
        {"no shrinking", ideographs(30), 31, 1, {200, 12}, 13},
        // The segment's end stops the row, even before the guess is reached.
        {"segment end stops the row", ideographs(15), 16, 11, kTenPerRow, 9},
        // "，" at the page start is not part of the segment, so it pulls nothing back.
        {"page start outside the segment", ideographs(10) + u"，", 11, 1, kTenPerRow, 10},
        {"opening bracket goes to the next row", ideographs(9) + u"（" + ideographs(20), 31, 1, kTenPerRow, 9},
        {"comma takes the character before it", ideographs(10) + u"，" + ideographs(20), 31, 1, kTenPerRow, 9},
        // Each pass moves back one character, three passes at most.
        {"run of three full stops", ideographs(8) + u"。。。" + ideographs(20), 32, 1, kTenPerRow, 7},
        {"run of four stops only three passes", ideographs(7) + u"。。。。" + ideographs(20), 32, 1, kTenPerRow, 7},
        // A character wider than the row: the rules never leave less than one.
        {"at least one character", u"字（字", 4, 1, {10, 1}, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        RecordingCanvas measurer;
        const LineSegment segment = segmentBefore(c.line, c.segmentEnd);
        EXPECT_EQ(estimateRowLength(measurer, segment, c.from, c.rule), c.expected) << c.what;
    }
}

TEST(SegmentTest, CharactersBeforeTheOffset)
{
    const std::u16string line = u"一二三四五";
    EXPECT_EQ(segmentBefore(line, 3).text, u"一二");
    EXPECT_EQ(segmentBefore(line, 3).end, 3);
    // Offsets 0 and 1 both mean the start of the line.
    EXPECT_EQ(segmentBefore(line, 0).text, u"");
    EXPECT_EQ(segmentBefore(line, 0).end, 1);
    // A stored offset past the line keeps its end but holds the whole line.
    EXPECT_EQ(segmentBefore(line, 50).text, line);
    EXPECT_EQ(segmentBefore(line, 50).end, 50);
}

TEST(SegmentTest, RowStarts)
{
    struct Case {
        const char* what;
        std::u16string line;
        int end;
        std::vector<int> expected;
    };
    // clang-format off
    const Case cases[] = {
        {"an empty line is one row", u"", 1, {1}},
        {"rows of ten and a short last row", ideographs(25), 26, {1, 11, 21}},
        {"the rules move a row start back", ideographs(10) + u"，" + ideographs(5), 17, {1, 10}},
        // A stored offset far past the line: the last row reaches it in one step.
        {"end past the line", ideographs(12), 1000000, {1, 11}},
    };
    // clang-format on
    for (const Case& c : cases) {
        RecordingCanvas measurer;
        std::vector<int> starts{99}; // filled anew
        segmentRowStarts(measurer, segmentBefore(c.line, c.end), kTenPerRow, starts);
        EXPECT_EQ(starts, c.expected) << c.what;
    }
}

// Lines 0..11 of 25 ideographs (rows of 10, 10 and 5), with the lines the
// cases need put in.
TextLines book(std::initializer_list<std::pair<int, std::u16string>> special = {})
{
    TextLines lines(12, ideographs(25));
    for (const auto& [index, text] : special)
        lines[static_cast<std::size_t>(index)] = text;
    return lines;
}

TEST(CountBackTest, FindsThePreviousPageStart)
{
    struct Case {
        const char* what;
        TextLines lines;
        TextPosition pageStart;
        int rows;
        TextPosition expected;
    };
    // clang-format off
    const Case cases[] = {
        // A page at the start of line 10 counts from line 9.
        {"one row back is the last row of line 9", book(), {10, 1}, 1, {9, 21}},
        {"a whole line back", book(), {10, 1}, 3, {9, 1}},
        {"into the line before", book(), {10, 1}, 4, {8, 21}},
        {"offset 0 is the start of the line", book(), {10, 0}, 1, {9, 21}},
        // From offset 200 the first 199 characters are counted: 20 rows.
        {"mid-line start counts the characters before it", book({{10, ideographs(250)}}), {10, 200}, 1, {10, 191}},
        {"mid-line start, exactly its rows", book({{10, ideographs(250)}}), {10, 200}, 20, {10, 1}},
        {"mid-line start, one row more", book({{10, ideographs(250)}}), {10, 200}, 21, {9, 21}},
        {"fewer rows than a page lands on the first line", book(), {2, 1}, 100, {0, 1}},
        {"already at the second line", book(), {1, 1}, 3, {0, 1}},
        // Negative n: the start of a row inside a long line.
        {"inside a long line", book({{9, ideographs(1000)}}), {10, 1}, 3, {9, 971}},
        // Rows 1, 11 and 20: the bracket at the end of the line sits alone on the last row.
        {"bracket split off the end of the line", book({{9, ideographs(19) + u"（"}}), {10, 1}, 1, {9, 20}},
        {"row before the split bracket", book({{9, ideographs(19) + u"（"}}), {10, 1}, 2, {9, 11}},
        {"an empty line is one row", book({{9, u""}}), {10, 1}, 1, {9, 1}},
        {"after an empty line", book({{9, u""}}), {10, 1}, 2, {8, 21}},
        // A stored offset past the end of its line: the last row stretches to it.
        {"offset past the line", book(), {10, 500}, 1, {10, 21}},
        {"offset at the largest integer", book(), {10, INT_MAX}, 1, {10, 21}},
        // A stale page start beyond the book is held to its last line.
        {"page start beyond the book", book(), {14, 1}, 1, {11, 1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        RecordingCanvas measurer;
        const TextPosition found =
            countBack(measurer, c.lines, static_cast<int>(c.lines.size()), c.pageStart, c.rows, kTenPerRow);
        EXPECT_EQ(found.line, c.expected.line) << c.what;
        EXPECT_EQ(found.offset, c.expected.offset) << c.what;
    }
}

} // namespace
} // namespace wenlark
