#include "layout/PageUpEstimate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "layout/RowLayout.h"

namespace wenlark {

LineSegment segmentBefore(std::u16string_view line, int offset)
{
    const int end = std::max(offset, 1);
    const std::size_t length = std::min(line.size(), static_cast<std::size_t>(end - 1));
    return LineSegment{line.substr(0, length), end};
}

EstimateRowRule estimateRowRule(const LayoutSettings& settings, int clientWidth, int sideMargin,
                                const ColumnChoice& columns, int charWidth, int wordSpacing)
{
    int rowWidth = 0;
    if (columns.count == 2) {
        rowWidth = (clientWidth - 3 * sideMargin - 2 * columns.gutter) / 2;
    } else {
        rowWidth = clientWidth - 2 * sideMargin;
        if (settings.sideSpacingItem == 1) {
            // rounded((WordSpacing × 1.25 + 100) × 25 × CharWidth / 100): the
            // paint sizes this column with 1.28, the estimate has always used 1.25.
            const std::int64_t column = roundedRatio((std::int64_t{wordSpacing} * 125 + 10000) * 25 * charWidth, 10000);
            rowWidth = static_cast<int>(std::min<std::int64_t>(column, rowWidth));
        }
    }

    int firstGuess = 1;
    if (charWidth > 0) {
        const double fitting = std::trunc(rowWidth * 100.0 / charWidth / (wordSpacing + 100));
        if (fitting >= 3)
            firstGuess = static_cast<int>(fitting) - 2;
    }
    return EstimateRowRule{rowWidth, firstGuess};
}

int estimateRowsToGoBack(const Margins& margins, int linePitch, int charHeight, const ColumnChoice& columns)
{
    const int rows = computeRowGrid(margins.textAreaHeight, linePitch, charHeight).rowCount;
    return columns.count == 2 ? 2 * rows : rows;
}

int estimateRowLength(TextMeasurer& measurer, const LineSegment& segment, int from, const EstimateRowRule& rule)
{
    const std::int64_t end = segment.end;
    const std::int64_t available =
        std::max<std::int64_t>(static_cast<std::int64_t>(segment.text.size()) - (from - 1), 0);

    // Widths of growing prefixes, one more character at a time: the text can
    // be a single line of a million characters.
    const auto first = std::min(static_cast<std::size_t>(std::max(from, 1) - 1), segment.text.size());
    PrefixWidth prefix(measurer, segment.text.substr(first));
    auto prefixWidth = [&](std::int64_t count) { return prefix.of(count); };

    std::int64_t k = rule.firstGuess;
    for (;;) {
        ++k;
        if (prefixWidth(k + 1) > rule.rowWidth)
            break;
        if (from + k >= end)
            break;
        if (k + 1 >= available) {
            // All that is left fits and no longer grows: only the segment's end stops the row.
            k = end - from;
            break;
        }
    }
    return applyLineBreakRules(segment.text, from, static_cast<int>(k));
}

void segmentRowStarts(TextMeasurer& measurer, const LineSegment& segment, const EstimateRowRule& rule,
                      std::vector<int>& starts)
{
    starts.clear();
    std::int64_t from = 1;
    do {
        starts.push_back(static_cast<int>(from));
        from += estimateRowLength(measurer, segment, static_cast<int>(from), rule);
    } while (from < segment.end);
}

TextPosition countBack(TextMeasurer& measurer, const BookLines& lines, int lineCount, TextPosition pageStart, int rows,
                       const EstimateRowRule& rule)
{
    auto lineText = [&](int index) -> std::u16string_view {
        if (index < 0 || index >= static_cast<int>(lines.size()))
            return {};
        return lines[static_cast<std::size_t>(index)];
    };

    TextPosition position = pageStart;
    std::vector<int> rowStarts; // of the line counted last
    int remaining = rows;
    while (remaining > 0) {
        if (position.offset <= 1) {
            --position.line;
            if (position.line < 0) {
                position = TextPosition{0, 1};
                remaining = 0;
                break;
            }
            position.offset = static_cast<int>(lineText(position.line).size()) + 1;
        }
        segmentRowStarts(measurer, segmentBefore(lineText(position.line), position.offset), rule, rowStarts);
        remaining -= static_cast<int>(rowStarts.size());
        position.offset = 1;
    }

    // The count ran past the rows it needed inside the last line: the page
    // begins -remaining rows into it. The row starts were kept from the count
    // rather than laying a line of perhaps a million characters out again.
    if (remaining < 0)
        position.offset = rowStarts[static_cast<std::size_t>(-remaining)];

    position.offset = std::max(position.offset, 1);
    position.line = std::min(std::max(position.line, 0), lineCount - 1);
    return position;
}

void estimatePreviousPageStart(ReadingState& state, const LayoutSettings& settings, TextMeasurer& measurer,
                               const WindowMetrics& window)
{
    state.FontSize = clampedFontSize(settings.fontSizeText, state.FontSize);
    measureReadingFont(state, measurer);
    // LinePitch stays as the last paint left it.

    const Margins margins = computeMargins(settings, state, window, TopSpaceRule::PageUpEstimate);
    const ColumnChoice columns = chooseColumns(settings, window.clientWidth, margins.side, state.CharWidth);
    state.TwoColumns = columns.count == 2;

    const int rows = estimateRowsToGoBack(margins, state.LinePitch, state.CharHeight, columns);
    const EstimateRowRule rule =
        estimateRowRule(settings, window.clientWidth, margins.side, columns, state.CharWidth, state.WordSpacing);

    const TextPosition start =
        countBack(measurer, state.Lines, state.LineCount, TextPosition{state.PageLine, state.PageChar}, rows, rule);
    state.PageLine = start.line;
    state.PageChar = start.offset;
}

} // namespace wenlark
