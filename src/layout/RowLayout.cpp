/*
 * Cuts text lines into rows and draws them justified. computeRowFit derives a fitting width
 * narrower than the column from the word spacing; RowBreaker::planRow then treats the rest of a
 * line either as a closing row, if it fits with two ideographic spaces to spare, or as a full row
 * grown by fitRowLength and pulled back by applyLineBreakRules. drawRow places each character and
 * spreads spare pixels across the gaps, and drawPageRows walks columns and rows, advancing
 * DrawLine/DrawChar after each row. Offsets are 1-based throughout. A closing row's text may view
 * the breaker's m_scratch, so it stays valid only until that breaker's next planRow.
 */
#include "layout/RowLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/CharacterSets.h"
#include "layout/GlyphEffects.h"

namespace wenlark {

namespace {

// Room a closing row must leave: two full-width characters.
constexpr std::u16string_view kTwoIdeographicSpaces = u"\u3000\u3000";

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\u3000';
}

// The character at the 1-based `offset` of `line`, or nothing.
bool characterAt(std::u16string_view line, std::int64_t offset, char16_t& c)
{
    // Offsets outside 1..size return false and leave c untouched.
    if (offset < 1 || offset > static_cast<std::int64_t>(line.size()))
        return false;
    c = line[static_cast<std::size_t>(offset - 1)];
    return true;
}

// Up to `count` characters of `line` from the 1-based offset `from`.
std::u16string_view charactersFrom(std::u16string_view line, std::int64_t from, std::int64_t count)
{
    // A from below 1 counts as 1, and the count is cut to what remains: a line of 5, from 4, count
    // 10 gives 2 characters.
    const std::int64_t start = std::max<std::int64_t>(from, 1) - 1;
    const auto size = static_cast<std::int64_t>(line.size());
    if (start >= size || count <= 0)
        return {};
    return line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(std::min(count, size - start)));
}

} // namespace

RowFit computeRowFit(int columnWidth, int wordSpacing, int charWidth)
{
    RowFit fit;
    // fitWidth is column × (100 − wordSpacing) / 100, truncated: column 600 and spacing 20 give
    // 480, and with CharWidth 20 the guess is 24 characters; no width gives a guess of 0.
    fit.fitWidth = static_cast<int>(std::int64_t{100 - wordSpacing} * columnWidth / 100);
    fit.rowGuess = charWidth > 0 ? fit.fitWidth / charWidth : 0;
    return fit;
}

int rowTop(const PageGeometry& geometry, int row)
{
    // The product in doubles, truncated: where it falls just short of a whole
    // number (7 × 460/14 is 229.99…) the row sits a pixel higher than exact
    // arithmetic would put it, and that is where the page puts it.
    return geometry.margins.top + static_cast<int>(std::trunc(row * geometry.rowPitch));
}

std::u16string_view trimBlanks(std::u16string_view s)
{
    // Only ASCII space and U+3000 count as blanks; tabs and other whitespace stay.
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::u16string_view restOfLine(std::u16string_view line, int from)
{
    return charactersFrom(line, from, kRestLimit);
}

int applyLineBreakRules(std::u16string_view line, int from, int k)
{
    // At most three rounds, fewer for short rows; each drops the row's last character if it may
    // not end a row, then one more if the character after the new end may not begin one.
    int rounds = std::min(k, 3);
    while (rounds > 0 && k > 1) {
        char16_t c = 0;
        if (characterAt(line, std::int64_t{from} + k - 1, c) && isNoLineEnd(c))
            --k;
        if (characterAt(line, std::int64_t{from} + k, c) && isNoLineStart(c))
            --k;
        --rounds;
    }
    return k;
}

std::int64_t PrefixWidth::of(std::int64_t count)
{
    // Counts are clamped to 0..text length; the first call measures the whole prefix at once, and
    // later calls step the running total one character at a time with characterWidth, so growing
    // by one costs one measurement.
    const auto wanted = static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, std::ssize(m_text)));
    if (!m_measured) {
        m_width = m_measurer.textWidth(m_text.substr(0, wanted));
        m_count = wanted;
        m_measured = true;
    }
    while (m_count < wanted)
        m_width += m_measurer.characterWidth(m_text[m_count++]);
    while (m_count > wanted)
        m_width -= m_measurer.characterWidth(m_text[--m_count]);
    return m_width;
}

int fitRowLength(TextMeasurer& measurer, std::u16string_view line, int from, const RowFit& fit)
{
    const std::int64_t start = std::max(from, 1);
    const auto length = static_cast<std::int64_t>(line.size());
    PrefixWidth prefix(measurer, charactersFrom(line, start, length));
    auto prefixWidth = [&](std::int64_t count) { return prefix.of(count); };

    // Grows past the guess until k + 1 characters overflow or the line ends, then walks back while
    // k characters still overflow: fitWidth 480, 20-pixel characters, guess 24 stops growing at k
    // 25 (26 chars = 520), and 25 chars = 500 still overflow, so k ends at 24.
    std::int64_t k = std::max(fit.rowGuess, 0);
    for (;;) {
        ++k;
        if (prefixWidth(k + 1) > fit.fitWidth)
            break;
        if (start + k >= length)
            break;
    }
    while (k > 0 && prefixWidth(k) > fit.fitWidth)
        --k;
    return static_cast<int>(k);
}

RowBreaker::RowBreaker(TextMeasurer& measurer, int columnWidth, int wordSpacing, int charWidth)
    : m_measurer(measurer), m_columnWidth(columnWidth), m_wordSpacing(wordSpacing),
      m_fit(computeRowFit(columnWidth, wordSpacing, charWidth))
{
    // restOfLine yields at most kRestLimit characters, so this holds a rest plus the two spaces.
    m_scratch.reserve(kRestLimit + kTwoIdeographicSpaces.size());
}

RowPlan RowBreaker::planRow(std::u16string_view line, int drawChar)
{
    drawChar = std::max(drawChar, 1);
    const std::u16string_view rest = restOfLine(line, drawChar);
    if (isClosingRow(rest))
        return closingRow(rest, drawChar);
    return fullRow(line, drawChar);
}

bool RowBreaker::isClosingRow(std::u16string_view rest)
{
    // Overwrites m_scratch, which any earlier closing row's text may still view.
    m_scratch.assign(rest);
    m_scratch.append(kTwoIdeographicSpaces);
    return m_measurer.textWidth(m_scratch) <= m_fit.fitWidth;
}

double RowBreaker::closingSpacing(int width, std::size_t length) const
{
    // About the density of a justified row, without stretching to the edge.
    if (m_wordSpacing >= 100)
        return 0;
    const double n = static_cast<double>(std::max<std::size_t>(length, 1));
    // The spacing a justified row would get, spread over the characters: width 400, spacing 20
    // give (500 − 400) / 10 = 10 pixels per gap for 10 characters.
    return (width * 100.0 / (100 - m_wordSpacing) - width) / n;
}

RowPlan RowBreaker::closingRow(std::u16string_view rest, int drawChar)
{
    RowPlan row;
    row.closing = true;
    row.nextLine = true;
    row.text = rest;
    row.extraPerGap = closingSpacing(m_measurer.textWidth(rest), rest.size());

    if (drawChar == 1) {
        // The whole line is on this row: if it does not end a sentence (a
        // chapter title), it is centred.
        std::u16string_view kept = rest;
        // Drops trailing control characters and ASCII spaces, not U+3000.
        while (!kept.empty() && kept.back() <= u' ')
            kept.remove_suffix(1);
        row.text = kept;
        if (kept.empty() || !passesSentenceEndTest(kept.back())) {
            const std::u16string_view trimmed = trimBlanks(kept);
            const int free = m_fit.fitWidth - m_measurer.textWidth(trimmed);
            const int spaceWidth = m_measurer.textWidth(u" ");
            // Half the free width in spaces, rounded, puts the text in the middle: free 200 with
            // 10-pixel spaces gives 10 leading spaces; a negative free width gives none.
            const std::int64_t spaces = spaceWidth > 0 ? roundedRatio(free, 2 * std::int64_t{spaceWidth}) : 0;
            m_scratch.assign(static_cast<std::size_t>(std::max<std::int64_t>(spaces, 0)), u' ');
            m_scratch.append(trimmed);
            row.text = m_scratch;
            row.extraPerGap = closingSpacing(m_measurer.textWidth(row.text), row.text.size());
        }
    }
    // nextChar is left at its default: a closing row always moves on to the next line.
    row.slots = static_cast<int>(row.text.size());
    return row;
}

RowPlan RowBreaker::fullRow(std::u16string_view line, int drawChar)
{
    int k = fitRowLength(m_measurer, line, drawChar, m_fit);
    k = applyLineBreakRules(line, drawChar, k);

    RowPlan row;
    // At least one slot, so every row advances even when nothing fits.
    row.slots = std::max(k, 1);
    row.text = charactersFrom(line, drawChar, row.slots);
    // The spare is measured against the full column width, not fitWidth, so full rows are
    // stretched to the column's edge; a one-character row has one gap.
    const int spare = std::max(m_columnWidth - m_measurer.textWidth(row.text), 0);
    const int gaps = row.slots >= 2 ? row.slots - 1 : 1;
    row.extraPerGap = static_cast<double>(spare) / gaps;

    const std::int64_t next = std::int64_t{drawChar} + row.slots;
    row.nextLine = next > static_cast<std::int64_t>(line.size());
    row.nextChar = row.nextLine ? 1 : static_cast<int>(next);
    return row;
}

void drawRow(TextMeasurer& measurer, GlyphPainter& painter, const RowPlan& row, int x, int y)
{
    double spreadRemainder = 0;
    // Fractions of a pixel carry from gap to gap: extraPerGap 2.5 adds 2, 3, 2, 3 pixels after
    // successive characters.
    for (int i = 0; i < row.slots; ++i) {
        const std::u16string_view character = static_cast<std::size_t>(i) < row.text.size()
                                                  ? row.text.substr(static_cast<std::size_t>(i), 1)
                                                  : std::u16string_view{};
        painter.drawCharacter(character, x, y);
        spreadRemainder += row.extraPerGap;
        const double whole = std::trunc(spreadRemainder);
        spreadRemainder -= whole;
        x += (character.empty() ? 0 : measurer.textWidth(character)) + static_cast<int>(whole);
    }
}

void drawPageRows(ReadingState& state, Canvas& canvas, GlyphPainter& painter, const LayoutSettings& settings,
                  const PageGeometry& geometry, int clientWidth)
{
    const auto lineCount = static_cast<int>(state.Lines.size());
    auto textLeft = [&] { return state.DrawLine >= 0 && state.DrawLine < lineCount; };

    // Stops early once DrawLine runs past the last line, leaving DrawLine at the line count and
    // DrawChar at 1.
    for (int column = 1; column <= geometry.columnCount && textLeft(); ++column) {
        const ColumnExtent extent =
            columnExtent(settings, geometry, column, clientWidth, state.CharWidth, state.WordSpacing);
        RowBreaker breaker(canvas, extent.width, state.WordSpacing, state.CharWidth);
        if (column > 1) {
            // The later column begins where the one before stopped, maybe mid-line.
            state.PageLine = state.DrawLine;
            state.PageChar = state.DrawChar;
        }
        for (int row = 0; row < geometry.rowCount && textLeft(); ++row) {
            const std::u16string_view line = state.Lines[static_cast<std::size_t>(state.DrawLine)];
            const RowPlan plan = breaker.planRow(line, state.DrawChar);
            drawRow(canvas, painter, plan, extent.left, rowTop(geometry, row));
            // A row that reaches the line's end moves to offset 1 of the next line.
            if (plan.nextLine) {
                state.DrawLine += 1;
                state.DrawChar = 1;
            } else {
                state.DrawChar = plan.nextChar;
            }
        }
    }
}

} // namespace wenlark
