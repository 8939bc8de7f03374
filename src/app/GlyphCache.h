#pragma once

#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/QtTextMeasurer.h"
#include "layout/Canvas.h"

namespace wenlark {

// One image per distinct character, font and stroke list, with every copy
// already drawn: a page of outlined text then costs one image draw per
// character instead of up to nine text draws. A subpixel (ClearType) final
// stroke is not cached but drawn straight onto the target, where it can
// stay subpixel. Images are made at the target's device pixels, so a page
// on a 2× screen is as sharp as text drawn there directly.
class GlyphCache {
public:
    // The images' pixels are held up to this many bytes: a book has a few
    // thousand distinct characters, and at a large size or a high density
    // each image is tens of kilobytes.
    static constexpr std::size_t kDefaultBudgetBytes = std::size_t{64} << 20;

    explicit GlyphCache(std::size_t budgetBytes = kDefaultBudgetBytes) : m_budgetBytes(budgetBytes) {}

    // A lasting number for a stroke list; a page uses only a few distinct ones.
    int strokesId(const GlyphStrokes& strokes);
    // Draws with the strokes that `strokesId` numbered, at the device pixel
    // ratio of the painter's device.
    void draw(QPainter& painter, const QtTextMeasurer& fonts, int fontId, int x, int y, char16_t character,
              int strokesId);
    // Makes the image that `draw` onto a device of `pixelRatio` would make,
    // without drawing it.
    void prepare(const QtTextMeasurer& fonts, int fontId, char16_t character, int strokesId, qreal pixelRatio = 1.0);
    void clear();
    // The bytes of the images held now.
    std::size_t bytesHeld() const { return m_bytesHeld; }

private:
    // A character's copies drawn together; `offset` is where the image's
    // top-left lies from the character cell's top-left.
    struct CachedGlyph {
        QImage image;
        QPoint offset;
    };

    struct StrokeList;
    const CachedGlyph& cachedImage(const QtTextMeasurer& fonts, int fontId, char16_t character, const StrokeList& list,
                                   qreal pixelRatio);
    CachedGlyph render(const QtTextMeasurer& fonts, int fontId, char16_t character, const GlyphStrokes& strokes,
                       qreal pixelRatio) const;

    struct StrokeList {
        GlyphStrokes strokes;
        int cachedId;       // the copies that go into the image (all but a subpixel final stroke)
        bool subpixelFinal; // the final stroke is drawn straight onto the target
    };
    std::vector<StrokeList> m_strokeLists;
    std::unordered_map<uint64_t, CachedGlyph> m_images; // key: font, cached stroke list, character
    // The ratio m_images were made at; it changes only when the window moves
    // to a screen of another density.
    qreal m_pixelRatio = 1.0;
    std::size_t m_budgetBytes;
    std::size_t m_bytesHeld = 0;
};

} // namespace wenlark
