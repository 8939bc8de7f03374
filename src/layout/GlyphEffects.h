#pragma once

#include <string_view>

#include "document/ReadingState.h"
#include "layout/Canvas.h"
#include "layout/PageGeometry.h"

namespace wenlark {

// What decides how a character is drawn; fixed for one paint.
struct GlyphLook {
    Rgb text;
    Rgb back;                 // the background's mean colour
    int fontSize = 12;        // the reading font's size in points
    int engine = 1;           // the checked font engine, 1..3
    bool lowContrast = false; // CheckBoxContrast
    RenderQuality renderQuality = RenderQuality::Antialiased;

    static GlyphLook fromState(const ReadingState& state, const LayoutSettings& settings, RenderQuality renderQuality);
};

// How thick a light character's black outline is: the font size, plus 4 for
// engine 2, minus 4 with low contrast.
int outlineLevel(int fontSize, int engine, bool lowContrast);

// The copies of one character, in drawing order, the final stroke in the
// text colour last. On a background of middling brightness from 16 points up,
// dark text gets a light shadow one pixel down and right, light text a black
// outline that thickens with the outline level. The shadow copy keeps the
// quality the canvas font had before it: `previousQuality`, the quality of the
// previous character's last stroke.
GlyphStrokes glyphStrokes(const GlyphLook& look, RenderQuality previousQuality);

// drawCharacter for one paint. A shadow copy inherits the canvas font's
// quality: the first character of a paint finds it where the last final
// stroke before the paint left it (Canvas::fontQuality), every later one at
// this paint's RenderQuality, which each character leaves on the canvas.
class GlyphPainter {
public:
    GlyphPainter(Canvas& canvas, const GlyphLook& look);

    // Draws `character` (one code unit, or empty) with its effect copies at
    // (x, y), the top-left of its cell. An empty character draws nothing, nor
    // do the blanks U+0020 and U+3000, which leave no ink whatever their copies;
    // either still counts as a final stroke for the next character's shadow.
    void drawCharacter(std::u16string_view character, int x, int y);

private:
    Canvas& m_canvas;
    GlyphStrokes m_firstStrokes; // from the quality the canvas had before the paint
    GlyphStrokes m_strokes;      // after a final stroke
    RenderQuality m_finalQuality;
    bool m_strokeDrawn = false;
};

} // namespace wenlark
