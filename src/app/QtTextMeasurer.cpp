/*
 * Measures character advances in Qt fonts and caches them per font. setFont keys each font by
 * QFont::key, so equal fonts share one MeasuredFont. Each new font gets an id equal to its
 * position in m_byId, which lets measureAhead and measured reach a font by id without changing the
 * current one. The advances sit in lazily made blocks of 256, indexed by a character's high byte,
 * and each is measured only once. Any measuring call made before setFont first selects a default
 * TextFont.
 */
#include "app/QtTextMeasurer.h"

#include "app/FontMapping.h"

namespace wenlark {

// A new font's id is the count of fonts before it. The shown code only appends to m_byId, so the
// ids stay 0 to n−1 and never change.
void QtTextMeasurer::setFont(const TextFont& font)
{
    const QFont qfont = toQFont(font);
    const QString key = qfont.key();
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        // Held by unique_ptr, so the raw pointer kept in m_byId stays valid when the map's storage
        // changes.
        auto measured = std::make_unique<MeasuredFont>(qfont, static_cast<int>(m_byId.size()));
        m_byId.push_back(measured.get());
        it = m_fonts.emplace(key, std::move(measured)).first;
    }
    m_current = it->second.get();
}

int QtTextMeasurer::textWidth(std::u16string_view text)
{
    if (!m_current)
        setFont(TextFont{});
    // The sum of the characters' own advances, as characterWidth promises.
    int width = 0;
    for (char16_t c : text)
        width += characterWidth(c);
    return width;
}

// Makes the block on first use, filled with the not-measured mark. For example, U+4E2D goes to
// block 0x4E, slot 0x2D.
int16_t& QtTextMeasurer::Advances::operator[](char16_t character)
{
    std::unique_ptr<Block>& block = m_blocks[character >> 8];
    if (!block) {
        block = std::make_unique<Block>();
        block->fill(kNotMeasured);
    }
    return (*block)[character & 0xFF];
}

// Makes no block: a character whose block is absent reads as not measured.
int16_t QtTextMeasurer::Advances::find(char16_t character) const
{
    const std::unique_ptr<Block>& block = m_blocks[character >> 8];
    return block ? (*block)[character & 0xFF] : kNotMeasured;
}

int QtTextMeasurer::advance(MeasuredFont& font, char16_t character)
{
    int16_t& advance = font.advances[character];
    // Measured once. The result is stored as int16_t and returned from the cache from then on.
    if (advance == Advances::kNotMeasured)
        advance = static_cast<int16_t>(font.metrics.horizontalAdvance(QChar(character)));
    return advance;
}

int QtTextMeasurer::characterWidth(char16_t character)
{
    if (!m_current)
        setFont(TextFont{});
    return advance(*m_current, character);
}

void QtTextMeasurer::measureAhead(int fontId, char16_t character)
{
    // An id outside the known fonts is ignored, so a stale id never indexes past m_byId.
    if (fontId >= 0 && static_cast<size_t>(fontId) < m_byId.size())
        advance(*m_byId[static_cast<size_t>(fontId)], character);
}

bool QtTextMeasurer::measured(int fontId, char16_t character) const
{
    return fontId >= 0 && static_cast<size_t>(fontId) < m_byId.size() &&
           m_byId[static_cast<size_t>(fontId)]->advances.find(character) != Advances::kNotMeasured;
}

// The height is the current font's line height, whatever the text is.
int QtTextMeasurer::textHeight(std::u16string_view)
{
    if (!m_current)
        setFont(TextFont{});
    return m_current->metrics.height();
}

} // namespace wenlark
