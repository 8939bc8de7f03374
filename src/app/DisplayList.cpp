#include "app/DisplayList.h"

#include <QRegion>
#include <algorithm>
#include <cmath>
#include <map>

#include "app/BackgroundCache.h"
#include "app/FontMapping.h"
#include "app/QtConversions.h"

namespace wenlark {
namespace {

QRect toQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

} // namespace

void DisplayList::clear()
{
    ++m_revision;
    m_operations.clear();
    m_strokes.clear();
}

void DisplayList::keepFrom(size_t mark)
{
    if (mark == 0 || mark >= m_operations.size())
        return;
    ++m_revision;
    m_operations.erase(m_operations.begin(), m_operations.begin() + static_cast<std::ptrdiff_t>(mark));
}

int DisplayList::internStrokes(const GlyphStrokes& strokes)
{
    // A page uses very few distinct stroke lists; the last one usually matches.
    for (size_t i = m_strokes.size(); i-- > 0;) {
        if (m_strokes[i] == strokes)
            return static_cast<int>(i);
    }
    m_strokes.push_back(strokes);
    return static_cast<int>(m_strokes.size() - 1);
}

void DisplayList::drawText(int x, int y, std::u16string_view text, Rgb colour, RenderQuality quality)
{
    m_operations.push_back(Text{x, y, QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())), colour,
                                quality, m_measurer.currentFontId()});
}

void DisplayList::drawGlyph(int x, int y, char16_t character, const GlyphStrokes& strokes)
{
    if (strokes.empty())
        return;
    m_operations.push_back(Glyph{x, y, character, internStrokes(strokes), m_measurer.currentFontId()});
}

void DisplayList::fillTiled(const RgbPicture& picture, const Rect& rect, Rgb outline)
{
    m_operations.push_back(Tiled{&picture, rect, outline});
}

void DisplayList::drawStretched(const RgbPicture& picture, const Rect& rect)
{
    m_operations.push_back(Stretched{&picture, rect});
}

void DisplayList::drawVerticalLine(int x, int top, int bottom, Rgb colour)
{
    m_operations.push_back(Line{x, top, bottom, colour});
}

void DisplayList::invertRect(const Rect& rect)
{
    m_operations.push_back(Inverted{rect});
}

void DisplayList::replay(QPainter& painter, GlyphCache& glyphs, BackgroundCache& backgrounds) const
{
    // The page's stroke lists, numbered as the cache knows them, once per replay.
    std::vector<int> cacheStrokes;
    cacheStrokes.reserve(m_strokes.size());
    for (const GlyphStrokes& strokes : m_strokes)
        cacheStrokes.push_back(glyphs.strokesId(strokes));
    const Overloaded draw{
        [&](const Text& t) {
            painter.setFont(withQuality(m_measurer.fontById(t.fontId), t.quality));
            painter.setPen(toQColor(t.colour));
            painter.drawText(t.x, t.y + m_measurer.ascentById(t.fontId), t.text);
        },
        [&](const Glyph& g) {
            glyphs.draw(painter, m_measurer, g.fontId, g.x, g.y, g.character,
                        cacheStrokes[static_cast<size_t>(g.strokesId)]);
        },
        [&](const Tiled& t) {
            if (t.picture->empty())
                return;
            const QRect rect = toQRect(t.rect);
            painter.setBrushOrigin(0, 0);
            painter.fillRect(rect, QBrush(backgrounds.tile(*t.picture)));
            painter.setPen(QPen(toQColor(t.outline), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        },
        [&](const Stretched& s) {
            if (s.picture->empty())
                return;
            const QRect rect = toQRect(s.rect);
            const qreal pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
            painter.drawImage(rect.topLeft(), backgrounds.stretched(*s.picture, rect.size(), pixelRatio));
        },
        [&](const Line& l) {
            // The pixels a one-pixel pen puts from top to bottom, both ends
            // included; filled without a pen change (the bar has one a column).
            painter.fillRect(QRect(l.x, l.top, 1, l.bottom - l.top + 1), toQColor(l.colour));
        },
        [&](const Inverted& i) {
            painter.save();
            painter.setCompositionMode(QPainter::CompositionMode_Difference);
            painter.fillRect(toQRect(i.rect), Qt::white);
            painter.restore();
        },
    };
    for (const Operation& operation : m_operations)
        std::visit(draw, operation);
}

QRect DisplayList::opaqueBackground(qreal pixelRatio) const
{
    // At a fractional ratio the picture's edge may fall inside a pixel.
    if (m_operations.empty() || pixelRatio != std::floor(pixelRatio))
        return {};
    const Operation& first = m_operations.front();
    if (const auto* stretched = std::get_if<Stretched>(&first); stretched && !stretched->picture->empty())
        return toQRect(stretched->rect);
    if (const auto* tiled = std::get_if<Tiled>(&first); tiled && !tiled->picture->empty())
        return toQRect(tiled->rect);
    return {};
}

void DisplayList::paint(QPainter& painter, const QRect& area, Rgb back, GlyphCache& glyphs,
                        BackgroundCache& backgrounds) const
{
    const qreal pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QColor colour = toQColor(back);
    for (const QRect& uncovered : QRegion(area).subtracted(opaqueBackground(pixelRatio)))
        painter.fillRect(uncovered, colour);
    replay(painter, glyphs, backgrounds);
}

std::optional<DisplayList::GlyphStyle> DisplayList::commonGlyphStyle() const
{
    std::map<std::pair<int, int>, int> uses; // (font, strokes) → characters
    for (const Operation& operation : m_operations) {
        if (const auto* glyph = std::get_if<Glyph>(&operation))
            ++uses[{glyph->fontId, glyph->strokesId}];
    }
    const auto most =
        std::max_element(uses.begin(), uses.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == uses.end())
        return std::nullopt;
    return GlyphStyle{most->first.first, m_strokes[static_cast<size_t>(most->first.second)]};
}

} // namespace wenlark
