#include "app/GlyphCache.h"

#include "app/FontMapping.h"

namespace wenlark {
namespace {

QColor toQColor(Rgb c)
{
    return QColor(c.red, c.green, c.blue);
}

// A picture's pixels as an image, without copying them.
QImage viewOf(const RgbPicture& picture)
{
    return QImage(picture.pixels.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888);
}

} // namespace

size_t GlyphCache::KeyHash::operator()(const Key& key) const
{
    size_t hash = std::hash<int>()(key.fontId) * 31 + key.character;
    for (const GlyphStroke& s : key.strokes) {
        hash = hash * 131 + static_cast<size_t>((s.dx + 8) * 17 + (s.dy + 8));
        hash = hash * 131 + static_cast<size_t>(s.colour.red << 16 | s.colour.green << 8 | s.colour.blue);
        hash = hash * 7 + static_cast<size_t>(s.quality);
    }
    return hash;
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
                      const GlyphStrokes& strokes)
{
    if (strokes.empty())
        return;
    const bool subpixelFinal = strokes.back().quality == RenderQuality::ClearType;
    Key key{fontId, character, strokes};
    if (subpixelFinal)
        key.strokes.pop_back();
    if (!key.strokes.empty()) {
        auto it = m_images.find(key);
        if (it == m_images.end()) {
            if (m_images.size() > 20000)
                m_images.clear(); // a bound for books with very many distinct characters
            it = m_images.emplace(key, render(fonts, fontId, character, key.strokes)).first;
        }
        painter.drawImage(x - kMargin, y - kMargin, it->second);
    }
    if (subpixelFinal) {
        const GlyphStroke& last = strokes.back();
        painter.setFont(withQuality(fonts.fontById(fontId), last.quality));
        painter.setPen(toQColor(last.colour));
        painter.drawText(x + last.dx, y + last.dy + fonts.ascentById(fontId), QString(QChar(character)));
    }
}

const QImage& BackgroundCache::stretched(const RgbPicture& picture, QSize size)
{
    for (const Entry& e : m_entries) {
        if (e.picture == &picture && e.size == size)
            return e.image;
    }
    if (m_entries.size() > 8)
        m_entries.clear();
    m_entries.push_back({&picture, size,
                         viewOf(picture).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32)});
    return m_entries.back().image;
}

const QImage& BackgroundCache::tile(const RgbPicture& picture)
{
    for (const Entry& e : m_entries) {
        if (e.picture == &picture && e.size.isEmpty())
            return e.image;
    }
    m_entries.push_back({&picture, QSize(), viewOf(picture).convertToFormat(QImage::Format_RGB32)});
    return m_entries.back().image;
}

} // namespace wenlark
