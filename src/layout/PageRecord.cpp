/*
 * Records each canvas call as one operation in order, keeping fonts and stroke lists once in
 * tables and naming them by index. setFont finds or appends the font, then passes it to the
 * subclass through useFont so measuring follows it. clear and keepFrom advance the revision when a
 * page is replaced.
 */
#include "layout/PageRecord.h"

#include <algorithm>

namespace wenlark {

void PageRecord::setFont(const TextFont& font)
{
    // Setting the same font again skips the search. A new font's index is the table size before
    // the push_back.
    if (m_currentFont < 0 || m_fonts[static_cast<std::size_t>(m_currentFont)] != font) {
        const auto known = std::find(m_fonts.begin(), m_fonts.end(), font);
        m_currentFont = static_cast<int>(known - m_fonts.begin());
        if (known == m_fonts.end())
            m_fonts.push_back(font);
    }
    useFont(font);
}

const TextFont& PageRecord::fontAt(int fontId) const
{
    static const TextFont defaultFont;
    if (fontId < 0)
        return defaultFont;
    return m_fonts.at(static_cast<std::size_t>(fontId));
}

int PageRecord::internStrokes(const GlyphStrokes& strokes)
{
    // A page uses very few distinct stroke lists; the last one usually matches.
    for (std::size_t i = m_strokes.size(); i-- > 0;) {
        if (m_strokes[i] == strokes)
            return static_cast<int>(i);
    }
    m_strokes.push_back(strokes);
    return static_cast<int>(m_strokes.size() - 1);
}

void PageRecord::drawText(int x, int y, std::u16string_view text, Rgb colour, RenderQuality quality)
{
    m_operations.push_back(Text{x, y, std::u16string(text), colour, quality, fontInUse()});
}

void PageRecord::drawGlyph(int x, int y, char16_t character, const GlyphStrokes& strokes)
{
    m_operations.push_back(Glyph{x, y, character, internStrokes(strokes), fontInUse()});
}

void PageRecord::fillTiled(const RgbPicture& picture, const Rect& rect, Rgb outline)
{
    // Only the picture's address is stored, so the picture has to outlive any replay of this
    // operation.
    m_operations.push_back(Tiled{&picture, rect, outline});
}

void PageRecord::drawStretched(const RgbPicture& picture, const Rect& rect)
{
    m_operations.push_back(Stretched{&picture, rect});
}

void PageRecord::drawVerticalLine(int x, int top, int bottom, Rgb colour)
{
    m_operations.push_back(Line{x, top, bottom, colour});
}

void PageRecord::invertRect(const Rect& rect)
{
    m_operations.push_back(Inverted{rect});
}

void PageRecord::clear()
{
    ++m_revision;
    m_operations.clear();
    // The font table is kept, so font indices and m_currentFont stay valid across pages.
    m_strokes.clear();
}

void PageRecord::keepFrom(std::size_t mark)
{
    // A mark of 0 keeps everything, and a mark at or past the end means no new page was drawn. In
    // both cases nothing is dropped and the revision stays the same.
    if (mark == 0 || mark >= m_operations.size())
        return;
    ++m_revision;
    m_operations.erase(m_operations.begin(), m_operations.begin() + static_cast<std::ptrdiff_t>(mark));
}

} // namespace wenlark
