#pragma once

#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "app/BackgroundCache.h"
#include "app/GlyphCache.h"
#include "app/QtTextMeasurer.h"
#include "layout/Canvas.h"

namespace wenlark {

// The canvas the paint pass draws on: it measures with Qt right away and
// records the drawing, so that a page turn has its new DrawLine/DrawChar the
// moment the pass returns; the window's paint event then replays the record
// onto the widget (or a benchmark onto an image).
class DisplayList : public Canvas {
public:
    explicit DisplayList(QtTextMeasurer& measurer) : m_measurer(measurer) {}

    void clear();
    bool empty() const { return m_operations.empty(); }
    // Operations recorded so far; after an operation that may or may not
    // paint, keepFrom(mark) keeps only the new page when one was drawn.
    size_t size() const { return m_operations.size(); }
    void keepFrom(size_t mark);
    // Changes whenever the record starts a new page.
    std::uint64_t revision() const { return m_revision; }

    void setFont(const TextFont& font) override { m_measurer.setFont(font); }
    int textWidth(std::u16string_view text) override { return m_measurer.textWidth(text); }
    int characterWidth(char16_t character) override { return m_measurer.characterWidth(character); }
    int textHeight(std::u16string_view text) override { return m_measurer.textHeight(text); }

    void drawText(int x, int y, std::u16string_view text, Rgb colour, RenderQuality quality) override;
    void drawGlyph(int x, int y, char16_t character, const GlyphStrokes& strokes) override;
    void fillTiled(const RgbPicture& picture, const Rect& rect, Rgb outline) override;
    void drawStretched(const RgbPicture& picture, const Rect& rect) override;
    void drawVerticalLine(int x, int top, int bottom, Rgb colour) override;
    void invertRect(const Rect& rect) override;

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

private:
    struct Text {
        int x, y;
        QString text;
        Rgb colour;
        RenderQuality quality;
        int fontId;
    };
    struct Glyph {
        int x, y;
        char16_t character;
        int strokesId;
        int fontId;
    };
    struct Tiled {
        const RgbPicture* picture;
        Rect rect;
        Rgb outline;
    };
    struct Stretched {
        const RgbPicture* picture;
        Rect rect;
    };
    struct Line {
        int x, top, bottom;
        Rgb colour;
    };
    struct Inverted {
        Rect rect;
    };
    using Operation = std::variant<Text, Glyph, Tiled, Stretched, Line, Inverted>;

    int internStrokes(const GlyphStrokes& strokes);
    // Where the record's first operation paints every pixel opaquely.
    QRect opaqueBackground(qreal pixelRatio) const;

    QtTextMeasurer& m_measurer;
    std::vector<Operation> m_operations;
    std::vector<GlyphStrokes> m_strokes; // the distinct stroke lists of this page
    std::uint64_t m_revision = 0;
};

} // namespace wenlark
