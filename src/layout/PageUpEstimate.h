#pragma once

#include <string_view>
#include <vector>

#include "document/ReadingState.h"
#include "layout/Canvas.h"
#include "layout/PageGeometry.h"

namespace wenlark {

// There is no table of page starts, so turning back estimates where the
// previous page began by cutting the text before the page into rows,
// line by line, backward. Its rows are cut by simpler rules than the paint's
// (the whole column width, a first guess that only grows, no closing row), so
// paging back and forward need not come back to the same page.

// How the estimate cuts a row.
struct EstimateRowRule {
    int rowWidth = 0;   // W: the whole column width, not the paint's FitWidth
    int firstGuess = 1; // the row length the growing starts from: m - 2, at least 1
};

// The part of a text line in front of a position: the characters before
// offset `end`, and `end` itself (which may lie past the line when a stored
// position does).
struct LineSegment {
    std::u16string_view text;
    int end = 1;
};

// The characters of `line` before the 1-based offset `offset`.
LineSegment segmentBefore(std::u16string_view line, int offset);

struct TextPosition {
    int line = 0;
    int offset = 1;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// The row width and first guess from the column layout the estimate chose.
// `charWidth` is the width of "永".
EstimateRowRule estimateRowRule(const LayoutSettings& settings, int clientWidth, int sideMargin,
                                const ColumnChoice& columns, int charWidth, int wordSpacing);

// The rows one page holds, counted with the estimate's own margins and the
// row pitch of the last paint; twice a column's rows in two columns.
int estimateRowsToGoBack(const Margins& margins, int linePitch, int charHeight, const ColumnChoice& columns);

// The number of characters of the row that starts at 1-based offset `from` of
// the segment: grown from the first guess until one more character would not
// fit or the segment ends, then moved back by the line-breaking rules.
// Always at least 1.
int estimateRowLength(TextMeasurer& measurer, const LineSegment& segment, int from, const EstimateRowRule& rule);

// The 1-based offsets at which the segment's rows begin, in order: the first
// is 1, and there is one row also for an empty segment. Fills `starts`.
void segmentRowStarts(TextMeasurer& measurer, const LineSegment& segment, const EstimateRowRule& rule,
                      std::vector<int>& starts);

// Counts `rows` rows back from `pageStart` and returns where they begin: at a
// row boundary inside the line where the count ran out, or at line 0 offset 1
// when the text before the page is shorter. The line is then held to
// 0 .. lineCount - 1.
TextPosition countBack(TextMeasurer& measurer, const BookLines& lines, int lineCount, TextPosition pageStart, int rows,
                       const EstimateRowRule& rule);

// The whole estimate on the reading state: sets the reading font on the
// measurer, re-measures CharWidth/CharHeight, stores FontSize and
// TwoColumns, and moves PageLine/PageChar to the estimated start of the
// previous page. Does not paint.
void estimatePreviousPageStart(ReadingState& state, const LayoutSettings& settings, TextMeasurer& measurer,
                               const WindowMetrics& window);

} // namespace wenlark
