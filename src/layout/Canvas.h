#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Colour.h"
#include "base/RgbPicture.h"
#include "document/FontStyle.h"

namespace wenlark {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;  // exclusive
    int bottom = 0; // exclusive
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class RenderQuality { NonAntialiased, Antialiased, ClearType };

// A font as the layout asks for it: face, size in points, regular or bold.
struct TextFont {
    std::u16string face;
    int pointSize = 12;
    FontStyle style = FontStyle::Regular;
    friend bool operator==(const TextFont&, const TextFont&) = default;
};

// One copy of a character drawn by drawCharacter: an offset from the character's
// cell, a colour and a quality. A character's copies are drawn in order, the
// last one being the final stroke in the text colour.
struct GlyphStroke {
    int dx = 0;
    int dy = 0;
    Rgb colour;
    RenderQuality quality = RenderQuality::Antialiased;
    friend bool operator==(const GlyphStroke&, const GlyphStroke&) = default;
};
using GlyphStrokes = std::vector<GlyphStroke>;

// Widths and heights of text in the current font. Row breaking needs only
// this; the tests use a measurer where every glyph has a known width.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual void setFont(const TextFont& font) = 0;
    // The advance of the string in the current font, in pixels.
    virtual int textWidth(std::u16string_view text) = 0;
    // The advance of one code unit. Widths add up: the width of a string is
    // the sum of its code units' advances, with no kerning or shaping across
    // characters. Row fitting relies on this to grow a row one advance at a
    // time instead of measuring each longer prefix again from its start.
    virtual int characterWidth(char16_t character) = 0;
    // The height of the string's line in the current font, in pixels.
    virtual int textHeight(std::u16string_view text) = 0;
};

// Everything the page, the page-number line and the bookmark bar draw with.
// The app wraps QPainter; the tests record the calls.
class Canvas : public TextMeasurer {
public:
    // Text is drawn with a transparent background, (x, y) the top-left of the text cell.
    virtual void drawText(int x, int y, std::u16string_view text, Rgb colour, RenderQuality quality) = 0;
    // One character with its effect copies, drawn in the order given.
    virtual void drawGlyph(int x, int y, char16_t character, const GlyphStrokes& strokes) = 0;
    // Fills the rectangle with the picture repeated from the client area's
    // origin and outlines it with a 1-pixel line in `outline`.
    virtual void fillTiled(const RgbPicture& picture, const Rect& rect, Rgb outline) = 0;
    virtual void drawStretched(const RgbPicture& picture, const Rect& rect) = 0;
    // A 1-pixel vertical line covering the rows top..bottom, both included.
    virtual void drawVerticalLine(int x, int top, int bottom, Rgb colour) = 0;
    // Every pixel of the rectangle becomes 255 - c in each component.
    virtual void invertRect(const Rect& rect) = 0;

    // The quality of the canvas font. Like the font it outlives a paint and
    // only a character's strokes change it, so the next paint's page-number
    // line and first shadow are drawn with the quality of the last final
    // stroke before them. A new canvas has the window font's own quality.
    RenderQuality fontQuality() const { return m_fontQuality; }
    void setFontQuality(RenderQuality quality) { m_fontQuality = quality; }

private:
    RenderQuality m_fontQuality = RenderQuality::Antialiased;
};

} // namespace wenlark
