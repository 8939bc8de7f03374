#include "app/GlyphCache.h"

#include <cmath>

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

GlyphCache::CachedGlyph GlyphCache::render(const QtTextMeasurer& fonts, int fontId, char16_t character,
                                           const GlyphStrokes& strokes, qreal pixelRatio) const
{
    // Ink can reach well outside the advance and the line's height (the hook
    // of a "j" left of its origin, an accent below the descent), so the image
    // covers each copy's own ink box, from the baseline origin, with a pixel
    // to spare where hinting or antialiasing lands outside the outline's box.
    constexpr int kSpare = 2;
    const QFont& font = fonts.fontById(fontId);
    const QChar qchar(character);
    QRect ink;
    for (const GlyphStroke& stroke : strokes) {
        const QRect box = QFontMetrics(withQuality(font, stroke.quality)).boundingRect(qchar);
        if (!box.isEmpty())
            ink |= box.translated(stroke.dx, stroke.dy);
    }
    if (ink.isEmpty())
        return {}; // nothing to show: U+200B, a combining mark on its own
    ink.adjust(-kSpare, -kSpare, kSpare, kSpare);

    // Laid out in page pixels like everything else; the painter draws the
    // copies at device pixels.
    const QSize deviceSize(static_cast<int>(std::ceil(ink.width() * pixelRatio)),
                           static_cast<int>(std::ceil(ink.height() * pixelRatio)));
    QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QString text{qchar};
    for (const GlyphStroke& stroke : strokes) {
        painter.setFont(withQuality(font, stroke.quality));
        painter.setPen(toQColor(stroke.colour));
        painter.drawText(stroke.dx - ink.left(), stroke.dy - ink.top(), text);
    }
    return {image, QPoint(ink.left(), fonts.ascentById(fontId) + ink.top())};
}

const GlyphCache::CachedGlyph& GlyphCache::cachedImage(const QtTextMeasurer& fonts, int fontId, char16_t character,
                                                       const StrokeList& list, qreal pixelRatio)
{
    if (pixelRatio != m_pixelRatio) {
        clear();
        m_pixelRatio = pixelRatio;
    }
    const uint64_t key = static_cast<uint64_t>(fontId) << 40 | static_cast<uint64_t>(list.cachedId) << 16 | character;
    auto it = m_images.find(key);
    if (it == m_images.end()) {
        const GlyphStrokes& cached = m_strokeLists[static_cast<size_t>(list.cachedId)].strokes;
        CachedGlyph glyph = render(fonts, fontId, character, cached, pixelRatio);
        const auto bytes = static_cast<std::size_t>(glyph.image.sizeInBytes());
        // Over the budget the images start again from none: a page needs only
        // its own few hundred, and they are made again as it is drawn.
        if (m_bytesHeld + bytes > m_budgetBytes)
            clear();
        m_bytesHeld += bytes;
        it = m_images.emplace(key, std::move(glyph)).first;
    }
    return it->second;
}

void GlyphCache::clear()
{
    m_images.clear();
    m_bytesHeld = 0;
}

void GlyphCache::prepare(const QtTextMeasurer& fonts, int fontId, char16_t character, int strokesId, qreal pixelRatio)
{
    const StrokeList& list = m_strokeLists[static_cast<size_t>(strokesId)];
    if (!m_strokeLists[static_cast<size_t>(list.cachedId)].strokes.empty())
        cachedImage(fonts, fontId, character, list, pixelRatio);
}

void GlyphCache::draw(QPainter& painter, const QtTextMeasurer& fonts, int fontId, int x, int y, char16_t character,
                      int strokesId)
{
    const StrokeList& list = m_strokeLists[static_cast<size_t>(strokesId)];
    if (!m_strokeLists[static_cast<size_t>(list.cachedId)].strokes.empty()) {
        const qreal pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const CachedGlyph& glyph = cachedImage(fonts, fontId, character, list, pixelRatio);
        if (!glyph.image.isNull())
            painter.drawImage(x + glyph.offset.x(), y + glyph.offset.y(), glyph.image);
    }
    if (list.subpixelFinal) {
        const GlyphStroke& last = list.strokes.back();
        painter.setFont(withQuality(fonts.fontById(fontId), last.quality));
        painter.setPen(toQColor(last.colour));
        painter.drawText(x + last.dx, y + last.dy + fonts.ascentById(fontId), QString(QChar(character)));
    }
}

} // namespace wenlark
