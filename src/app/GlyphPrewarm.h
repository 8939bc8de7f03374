#pragma once

#include <QTimer>
#include <cstdint>
#include <string>

#include "app/DisplayList.h"
#include "app/GlyphCache.h"
#include "document/ReadingState.h"

namespace wenlark {

// While the program is idle after a page was shown, the characters that
// follow it are measured in the page's font and drawn into the glyph cache in
// the page's common style, so that the next turn finds most of them ready. The
// measurer and the cache key each result by its exact font (and strokes): a
// page lays out and draws the same whether or not it was prepared.
class GlyphPrewarm {
public:
    GlyphPrewarm(GlyphCache& glyphs, QtTextMeasurer& fonts);

    // The page on screen now, on a device of `pixelRatio`; starts preparing what follows it.
    void pageShown(const ReadingState& state, const DisplayList& page, qreal pixelRatio);
    void stop();
    // Whether characters are still waiting to be prepared.
    bool busy() const { return m_idle.isActive(); }

private:
    void prepareSome();

    GlyphCache& m_glyphs;
    QtTextMeasurer& m_fonts;
    QTimer m_idle;
    std::u16string m_ahead; // the characters still to prepare
    size_t m_next = 0;
    int m_fontId = 0;
    int m_strokesId = 0;
    qreal m_pixelRatio = 1.0;
    // The page last prepared for: a repaint of the same page starts nothing new.
    std::uint64_t m_preparedRevision = 0;
    int m_preparedLine = -1;
    int m_preparedChar = -1;
    int m_preparedFont = -1;
    int m_preparedStrokes = -1;
    qreal m_preparedPixelRatio = 0;
};

} // namespace wenlark
