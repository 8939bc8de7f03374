/*
 * Builds the list of offset copies that make up each character and paints characters through a
 * canvas with them. glyphStrokes picks a light shadow for dark text or a black outline for light
 * text, depending on the outline level. GlyphPainter builds two lists once per paint, which differ
 * only in the quality of the shadow copy. It uses the first list for the paint's first character
 * and the second list after that.
 */
#include "layout/GlyphEffects.h"

#include <algorithm>

namespace wenlark {

namespace {

constexpr Rgb kBlack{0, 0, 0};
// The far copies of the thickest outline are a shade lighter than black.
constexpr Rgb kOutlineEdge{16, 16, 16};

struct Offset {
    int dx;
    int dy;
};

// The copies after the first (-1, -1) one, by outline level. Some repeat a
// position on purpose: drawn twice, the antialiased edge gets darker.
constexpr Offset kThin[] = {{1, 1}};
constexpr Offset kMedium[] = {{-1, 1}, {-1, -1}, {1, 1}};
constexpr Offset kThick[] = {{-1, 1}, {-1, -1}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}, {1, 1}};
constexpr Offset kHeavyBlack[] = {{-1, 1}, {-1, -1}, {0, -1}, {-1, 0}};
constexpr Offset kHeavyEdge[] = {{0, 2}, {2, 0}, {2, 2}};

int brighter(int component, int by)
{
    // Caps the result at 255, so a component of 240 raised by 32 gives 255.
    return std::min(component + by, 255);
}

template <std::size_t N>
void addCopies(GlyphStrokes& strokes, const Offset (&offsets)[N], Rgb colour)
{
    for (const Offset& offset : offsets)
        strokes.push_back(GlyphStroke{offset.dx, offset.dy, colour, RenderQuality::Antialiased});
}

bool leavesNoInk(char16_t c)
{
    return c == u' ' || c == u'\u3000';
}

} // namespace

GlyphLook GlyphLook::fromState(const ReadingState& state, const LayoutSettings& settings, RenderQuality renderQuality)
{
    GlyphLook look;
    look.text = state.TextColour;
    look.back = state.BackColour;
    look.fontSize = state.FontSize;
    look.engine = settings.engine;
    look.lowContrast = settings.lowContrast;
    look.renderQuality = renderQuality;
    return look;
}

int outlineLevel(int fontSize, int engine, bool lowContrast)
{
    return fontSize + (engine == 2 ? 4 : 0) - (lowContrast ? 4 : 0);
}

GlyphStrokes glyphStrokes(const GlyphLook& look, RenderQuality previousQuality)
{
    GlyphStrokes strokes;
    const int backLuma = luma(look.back);
    // The thresholds are strict: a background luma of exactly 40 or 215 gets no shadow or outline,
    // only the final stroke.
    if (look.fontSize >= 16 && backLuma > 40 && backLuma < 215) {
        if (luma(look.text) <= 64) {
            const Rgb shadow{brighter(look.back.red, 32), brighter(look.back.green, 32), brighter(look.back.blue, 32)};
            // Only the shadow inherits a quality. Every outline copy is always Antialiased.
            strokes.push_back(GlyphStroke{1, 1, shadow, previousQuality});
        } else {
            strokes.push_back(GlyphStroke{-1, -1, kBlack, RenderQuality::Antialiased});
            // For example, 24 points with engine 2 and no low contrast gives 24 + 4 = 28, the
            // medium outline. A level below 10 keeps only the (-1, -1) copy.
            const int n = outlineLevel(look.fontSize, look.engine, look.lowContrast);
            if (n >= 10 && n <= 19) {
                addCopies(strokes, kThin, kBlack);
            } else if (n >= 20 && n <= 29) {
                addCopies(strokes, kMedium, kBlack);
            } else if (n >= 30 && n <= 39) {
                addCopies(strokes, kThick, kBlack);
            } else if (n >= 40 && n <= 999) {
                // The heaviest outline adds black copies around the glyph, then the lighter edge
                // copies two pixels down and right.
                addCopies(strokes, kHeavyBlack, kBlack);
                addCopies(strokes, kHeavyEdge, kOutlineEdge);
            }
        }
    }
    strokes.push_back(GlyphStroke{0, 0, look.text, look.renderQuality});
    return strokes;
}

GlyphPainter::GlyphPainter(Canvas& canvas, const GlyphLook& look)
    : m_canvas(canvas), m_firstStrokes(glyphStrokes(look, canvas.fontQuality())),
      m_strokes(glyphStrokes(look, look.renderQuality)), m_finalQuality(look.renderQuality)
{
}

void GlyphPainter::drawCharacter(std::u16string_view character, int x, int y)
{
    if (!character.empty() && !leavesNoInk(character.front()))
        m_canvas.drawGlyph(x, y, character.front(), m_strokeDrawn ? m_strokes : m_firstStrokes);
    // This is set even for blanks and empty input, so the next character always uses m_strokes.
    m_strokeDrawn = true;
    // Leaves the canvas at this paint's quality, so the next paint's first shadow inherits it.
    m_canvas.setFontQuality(m_finalQuality);
}

} // namespace wenlark
