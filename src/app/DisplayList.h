#pragma once

#include <QImage>
#include <QPainter>
#include <optional>
#include <vector>

#include "app/BackgroundCache.h"
#include "app/GlyphCache.h"
#include "app/QtTextMeasurer.h"
#include "layout/PageRecord.h"

namespace wenlark {

// The canvas the paint pass draws on: it measures with Qt right away and
// keeps the page record, so that a page turn has its new DrawLine/DrawChar
// the moment the pass returns; the window's paint event then replays the
// record onto the widget (or a benchmark onto an image).
class DisplayList : public PageRecord {
public:
    explicit DisplayList(QtTextMeasurer& measurer) : m_measurer(measurer) {}

    int textWidth(std::u16string_view text) override { return m_measurer.textWidth(text); }
    int characterWidth(char16_t character) override { return m_measurer.characterWidth(character); }
    int textHeight(std::u16string_view text) override { return m_measurer.textHeight(text); }

    void replay(QPainter& painter, GlyphCache& glyphs, BackgroundCache& backgrounds) const;
    // The window's paint: `area` cleared to `back`, then the record replayed.
    // Only what the page's background picture leaves uncovered is cleared: at
    // full screen that saves a pass over every pixel of the frame.
    void paint(QPainter& painter, const QRect& area, Rgb back, GlyphCache& glyphs, BackgroundCache& backgrounds) const;

    // The font and strokes most of the page's characters were drawn with;
    // nothing for a page without characters.
    struct GlyphStyle {
        int fontId = 0;
        GlyphStrokes strokes;
    };
    std::optional<GlyphStyle> commonGlyphStyle() const;

protected:
    void useFont(const TextFont& font) override { m_measurer.setFont(font); }
    // Fonts are named as the measurer numbers them, which the glyph cache
    // knows them by; a font set on the measurer itself counts too.
    int fontInUse() const override { return m_measurer.currentFontId(); }

private:
    // Where the record's first operation paints every pixel opaquely.
    QRect opaqueBackground(qreal pixelRatio) const;

    QtTextMeasurer& m_measurer;
};

} // namespace wenlark
