#include "app/QtTextMeasurer.h"

#include "app/FontMapping.h"

namespace wenlark {

void QtTextMeasurer::setFont(const TextFont& font)
{
    const QFont qfont = toQFont(font);
    const QString key = qfont.key();
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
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

int QtTextMeasurer::characterWidth(char16_t character)
{
    if (!m_current)
        setFont(TextFont{});
    int16_t& advance = m_current->advances[character];
    if (advance < 0)
        advance = static_cast<int16_t>(m_current->metrics.horizontalAdvance(QChar(character)));
    return advance;
}

int QtTextMeasurer::textHeight(std::u16string_view)
{
    if (!m_current)
        setFont(TextFont{});
    return m_current->metrics.height();
}

} // namespace wenlark
