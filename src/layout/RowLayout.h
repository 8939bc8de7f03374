#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "document/ReadingState.h"
#include "layout/Canvas.h"
#include "layout/PageGeometry.h"

namespace wenlark {

class GlyphPainter;

// Rows are broken by measured width. A row's characters may take FitWidth,
// (100 - WordSpacing) percent of the column; the rest of the column is
// shared out between them as spacing. RowGuess, FitWidth div the width of
// "永", is where the fitting starts growing a row, so that a row costs only a
// few prefix measurements.
struct RowFit {
    int fitWidth = 0;
    int rowGuess = 0;
};
RowFit computeRowFit(int columnWidth, int wordSpacing, int charWidth);

// The top of row `row` (from 0): TopMargin + trunc(row × RowPitch), with the
// real RowPitch, so the spare height of the text area is shared out among the
// rows.
int rowTop(const PageGeometry& geometry, int row);

// `s` without leading, then trailing, blanks (U+0020 and U+3000).
std::u16string_view trimBlanks(std::u16string_view s);

// The closing-row test looks no further than this many characters ahead.
inline constexpr int kRestLimit = 1024;

// The characters of `line` from the 1-based offset `from` on (0 counts as 1),
// at most kRestLimit of them; empty past the end of the line.
std::u16string_view restOfLine(std::u16string_view line, int from);

// Moves the end of a row of `k` characters starting at the 1-based offset
// `from` of `line` back so that it neither ends in an opening bracket or
// quote (NoLineEnd) nor leaves a closing mark (NoLineStart) to begin the next
// row: up to three passes of one character each. A row of one character is
// never shortened. Offsets past the line hold no character. The backward
// page estimate cuts its rows with the same rules.
int applyLineBreakRules(std::u16string_view line, int from, int k);

// The widths of the prefixes of `text` that a row's fitting asks for, each
// one character longer or shorter than the one before. The first is measured
// whole; after that one advance is added or taken away per step, which the
// measurer's widths adding up allows (TextMeasurer::characterWidth). A run
// of zero-width characters thus costs one step per character, not one
// measurement of the whole prefix per character.
class PrefixWidth {
public:
    PrefixWidth(TextMeasurer& measurer, std::u16string_view text) : m_measurer(measurer), m_text(text) {}

    // The width of the first `count` characters; of all of them when the
    // text is shorter.
    std::int64_t of(std::int64_t count);

private:
    TextMeasurer& m_measurer;
    std::u16string_view m_text;
    std::size_t m_count = 0;
    std::int64_t m_width = 0;
    bool m_measured = false;
};

// The length of a full row from `from`, before the line-breaking rules:
// grown one character at a time from RowGuess while one more still fits and
// the line goes on, then shrunk until the row fits FitWidth. May be 0 when
// not even one character fits, and may pass the end of the line.
int fitRowLength(TextMeasurer& measurer, std::u16string_view line, int from, const RowFit& fit);

// One row as it is drawn: `slots` positions from the column's left edge,
// position i showing text[i] (nothing past the end of text), each followed
// by ExtraPerGap pixels of spacing, the fractions carried along the row.
struct RowPlan {
    std::u16string_view text; // valid until the next planRow()
    int slots = 0;
    double extraPerGap = 0;
    bool closing = false;  // the last row of its text line
    int nextChar = 1;      // where the next row starts, 1-based...
    bool nextLine = false; // ...or at the start of the next text line
};

// Plans the rows of one column. Holds scratch text so that rows need no
// allocation of their own.
class RowBreaker {
public:
    RowBreaker(TextMeasurer& measurer, int columnWidth, int wordSpacing, int charWidth);

    const RowFit& fit() const { return m_fit; }

    // The row that starts at the 1-based offset `drawChar` of `line`.
    RowPlan planRow(std::u16string_view line, int drawChar);

    // The rest of the line fits with room for two more full-width characters.
    bool isClosingRow(std::u16string_view rest);

private:
    RowPlan closingRow(std::u16string_view rest, int drawChar);
    RowPlan fullRow(std::u16string_view line, int drawChar);
    double closingSpacing(int width, std::size_t length) const;

    TextMeasurer& m_measurer;
    int m_columnWidth;
    int m_wordSpacing;
    RowFit m_fit;
    std::u16string m_scratch;
};

// Draws the row's positions from (x, y), each character through `painter`,
// then moves x on by the character's own width plus its share of spacing.
void drawRow(TextMeasurer& measurer, GlyphPainter& painter, const RowPlan& row, int x, int y);

// The rows of the page from DrawLine/DrawChar: fills the columns of
// `geometry` and leaves DrawLine/DrawChar at the first character not drawn
// (the number of lines and 1 when the text ends on this page). While the
// second column is drawn, PageLine/PageChar hold its start; the caller puts
// the page's start back.
void drawPageRows(ReadingState& state, Canvas& canvas, GlyphPainter& painter, const LayoutSettings& settings,
                  const PageGeometry& geometry, int clientWidth);

} // namespace wenlark
