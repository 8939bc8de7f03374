#include "app/GlyphCache.h"

#include "app/FontMapping.h"
#include "app/QtConversions.h"

namespace wenlark {

int GlyphCache::strokesId(const GlyphStrokes& strokes)
{
    for (size_t i = 0; i < m_strokeLists.size(); ++i) {
        if (m_strokeLists[i].strokes == strokes)
            return static_cast<int>(i);
    }
    const bool subpixelFinal = !strokes.empty() && strokes.back().quality == RenderQuality::ClearType;
    int cachedId = static_cast<int>(m_strokeLists.size());
    if (subpixelFinal)
        cachedId = strokesId(GlyphStrokes(strokes.begin(), strokes.end() - 1));
    m_strokeLists.push_back({strokes, cachedId, subpixelFinal});
    return static_cast<int>(m_strokeLists.size() - 1);
}

QImage GlyphCache::render(const QtTextMeasurer& fonts, int fontId, char16_t character,
                          const GlyphStrokes& strokes) const
{
    const QFont& font = fonts.fontById(fontId);
    const QFontMetrics metrics(font);
    const QString text{QChar(character)};
    QImage image(metrics.horizontalAdvance(text) + 2 * kMargin + 2, metrics.height() + 2 * kMargin + 2,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const int baseline = kMargin + fonts.ascentById(fontId);
    for (const GlyphStroke& stroke : strokes) {
        painter.setFont(withQuality(font, stroke.quality));
        painter.setPen(toQColor(stroke.colour));
        painter.drawText(kMargin + stroke.dx, baseline + stroke.dy, text);
    }
    return image;
}

void GlyphCache::draw(QPainter& painter, const QtTextMeasurer& fonts, int fontId, int x, int y, char16_t character,
                      int strokesId)
{
    const StrokeList& list = m_strokeLists[static_cast<size_t>(strokesId)];
    const GlyphStrokes& cached = m_strokeLists[static_cast<size_t>(list.cachedId)].strokes;
    if (!cached.empty()) {
        const uint64_t key =
            static_cast<uint64_t>(fontId) << 40 | static_cast<uint64_t>(list.cachedId) << 16 | character;
        auto it = m_images.find(key);
        if (it == m_images.end()) {
            if (m_images.size() > 20000)
                m_images.clear(); // a bound for books with very many distinct characters
            it = m_images.emplace(key, render(fonts, fontId, character, cached)).first;
        }
        painter.drawImage(x - kMargin, y - kMargin, it->second);
    }
    if (list.subpixelFinal) {
        const GlyphStroke& last = list.strokes.back();
        painter.setFont(withQuality(fonts.fontById(fontId), last.quality));
        painter.setPen(toQColor(last.colour));
        painter.drawText(x + last.dx, y + last.dy + fonts.ascentById(fontId), QString(QChar(character)));
    }
}

} // namespace wenlark
