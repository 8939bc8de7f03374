/*
 * Records a page's drawing as a list of operations and plays it back with Qt. replay first turns
 * the page's stroke lists into the glyph cache's numbers, then draws each operation in order
 * according to its kind. paint clears only the part of the area that the first operation's opaque
 * background picture leaves uncovered, then replays. commonGlyphStyle counts which font and stroke
 * list most inked characters share.
 */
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

// Gathers the lambdas' call operators into one callable, so std::visit picks the lambda matching
// each operation's type.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

} // namespace

void DisplayList::replay(QPainter& painter, GlyphCache& glyphs, BackgroundCache& backgrounds) const
{
    // The page's stroke lists, numbered as the cache knows them, once per replay.
    std::vector<int> cacheStrokes;
    cacheStrokes.reserve(strokeLists().size());
    for (const GlyphStrokes& strokes : strokeLists())
        cacheStrokes.push_back(glyphs.strokesId(strokes));
    const Overloaded draw{
        [&](const Text& t) {
            // drawText takes the baseline, so the recorded top y is moved down by the font's
            // ascent.
            painter.setFont(withQuality(m_measurer.fontById(t.fontId), t.quality));
            painter.setPen(toQColor(t.colour));
            painter.drawText(t.x, t.y + m_measurer.ascentById(t.fontId), toQt(t.text));
        },
        [&](const Glyph& g) {
            // A character without strokes leaves no ink.
            if (strokesAt(g.strokesId).empty())
                return;
            // g.strokesId numbers the page's own stroke lists; cacheStrokes, built once above,
            // turns it into the glyph cache's number so that no glyph searches again.
            glyphs.draw(painter, m_measurer, g.fontId, g.x, g.y, g.character,
                        cacheStrokes[static_cast<size_t>(g.strokesId)]);
        },
        [&](const Tiled& t) {
            if (t.picture->empty())
                return;
            const QRect rect = toQRect(t.rect);
            // Tiles line up with the page's origin, not with the rectangle's corner, so
            // neighbouring tiled areas join seamlessly.
            painter.setBrushOrigin(0, 0);
            painter.fillRect(rect, QBrush(backgrounds.tile(*t.picture)));
            painter.setPen(QPen(toQColor(t.outline), 1));
            painter.setBrush(Qt::NoBrush);
            // With a one-pixel pen, a drawn rectangle covers one pixel more each way, so it is
            // shrunk by one to keep the outline inside the filled area.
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
            // Difference with white turns each pixel into its inverse: black becomes white and
            // white becomes black. save and restore bring the normal mode back.
            painter.setCompositionMode(QPainter::CompositionMode_Difference);
            painter.fillRect(toQRect(i.rect), Qt::white);
            painter.restore();
        },
    };
    for (const Operation& operation : operations())
        std::visit(draw, operation);
}

QRect DisplayList::opaqueBackground(qreal pixelRatio) const
{
    // At a fractional ratio the picture's edge may fall inside a pixel.
    if (empty() || pixelRatio != std::floor(pixelRatio))
        return {};
    // Only the first operation is looked at, since it is painted under every later one; an empty
    // picture paints nothing and so covers nothing.
    const Operation& first = operations().front();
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
    // Subtracting an empty rectangle leaves the whole area, so a page without a background picture
    // is cleared in full.
    for (const QRect& uncovered : QRegion(area).subtracted(opaqueBackground(pixelRatio)))
        painter.fillRect(uncovered, colour);
    replay(painter, glyphs, backgrounds);
}

std::optional<DisplayList::GlyphStyle> DisplayList::commonGlyphStyle() const
{
    std::map<std::pair<int, int>, int> uses; // (font, strokes) → characters
    for (const Operation& operation : operations()) {
        const auto* glyph = std::get_if<Glyph>(&operation);
        if (glyph && !strokesAt(glyph->strokesId).empty())
            ++uses[{glyph->fontId, glyph->strokesId}];
    }
    // max_element keeps the first of equal counts, and the map orders by font, then strokes. So a
    // tie of 30 uses between (1,1) and (2,0) gives font 1.
    const auto most =
        std::max_element(uses.begin(), uses.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == uses.end())
        return std::nullopt;
    return GlyphStyle{most->first.first, strokesAt(most->first.second)};
}

} // namespace wenlark
