/*
 * Checks how glyphs get their drawing effects: luma rounding, the stroke list that glyphStrokes
 * builds from background and text brightness, font size, engine and contrast setting, and how
 * GlyphPainter carries each character's final-stroke quality into the next character's shadow on a
 * RecordingCanvas. Expected lists are compared whole, so the order, offset, colour and quality of
 * each stroke are checked at once, and every expected list ends with the unshifted stroke in the
 * text colour.
 */
#include "layout/GlyphEffects.h"

#include <gtest/gtest.h>

#include "RecordingCanvas.h"

namespace wenlark {
namespace {

using test::RecordingCanvas;

constexpr Rgb kBlack{0, 0, 0};
// The lighter grey of the three strokes drawn two pixels out once the level reaches 40, set
// against the black of the inner ones.
constexpr Rgb kEdge{16, 16, 16};
constexpr Rgb kDarkText{0, 0, 0};
constexpr Rgb kLightText{230, 230, 230};
constexpr Rgb kMiddleBack{128, 128, 128};
constexpr auto kAA = RenderQuality::Antialiased;
constexpr auto kSharp = RenderQuality::NonAntialiased;

Rgb grey(int level)
{
    return Rgb{level, level, level};
}

// Effect strokes are Antialiased whatever the look asks for; only the final stroke follows the
// look's quality.
GlyphStroke black(int dx, int dy)
{
    return GlyphStroke{dx, dy, kBlack, kAA};
}
GlyphStroke edge(int dx, int dy)
{
    return GlyphStroke{dx, dy, kEdge, kAA};
}
// Every expected list ends with this stroke, NonAntialiased because each look in the table sets
// renderQuality to kSharp.
GlyphStroke finalStroke(Rgb text)
{
    return GlyphStroke{0, 0, text, kSharp};
}

TEST(Luma, RoundsHalvesToEven)
{
    // A grey's luma is its own level and white stays at 255; ties go to the even neighbour rather
    // than up.
    EXPECT_EQ(luma(Rgb{250, 150, 40}), 168);
    EXPECT_EQ(luma(Rgb{0, 0, 50}), 6);   // 5.5 goes up to the even 6
    EXPECT_EQ(luma(Rgb{0, 0, 150}), 16); // 16.5 goes down to the even 16
    EXPECT_EQ(luma(Rgb{255, 255, 255}), 255);
    EXPECT_EQ(luma(grey(41)), 41);
}

TEST(GlyphStrokes, EffectsByBrightnessSizeAndEngine)
{
    // The defaults are a mid-grey background and light text at 16 points on engine 1 with
    // lowContrast off, which already reaches the two-stroke outline; each case changes only the
    // fields its catches string names.
    struct Case {
        Rgb back = kMiddleBack;
        Rgb text = kLightText;
        int fontSize = 16;
        int engine = 1;
        bool lowContrast = false;
        GlyphStrokes expected;
        const char* catches;
    };
    // The light shadow for dark text on the default background: one pixel down and right, 128 + 32
    // = 160, with the ClearType quality that the loop passes in as the previous one.
    const GlyphStroke shadow{1, 1, grey(160), RenderQuality::ClearType};
    // clang-format off
    const Case cases[] = {
        {.back = grey(40), .expected = {finalStroke(kLightText)}, .catches = "background luma 40 is too dark"},
        {.back = grey(215), .expected = {finalStroke(kLightText)}, .catches = "background luma 215 is too light"},
        {.back = grey(41), .expected = {black(-1, -1), black(1, 1), finalStroke(kLightText)},
         .catches = "luma 41 draws effects"},
        {.back = grey(214), .text = kDarkText, .expected = {{1, 1, grey(246), RenderQuality::ClearType},
                                                            finalStroke(kDarkText)},
         .catches = "luma 214 draws effects"},
        {.fontSize = 15, .expected = {finalStroke(kLightText)}, .catches = "15 points is too small"},
        {.text = grey(64), .expected = {shadow, finalStroke(grey(64))},
         .catches = "text luma 64 counts as dark: a light shadow"},
        {.text = grey(65), .expected = {black(-1, -1), black(1, 1), finalStroke(grey(65))},
         .catches = "text luma 65 counts as light: an outline"},
        {.engine = 2, .expected = {black(-1, -1), black(-1, 1), black(-1, -1), black(1, 1), finalStroke(kLightText)},
         .catches = "engine 2 adds 4 to the level: n = 20"},
        {.engine = 2, .lowContrast = true, .expected = {black(-1, -1), black(1, 1), finalStroke(kLightText)},
         .catches = "low contrast takes the 4 off again"},
        {.fontSize = 30, .expected = {black(-1, -1), black(-1, 1), black(-1, -1), black(0, -1), black(0, 1),
                                      black(-1, 0), black(1, 0), black(1, 1), finalStroke(kLightText)},
         .catches = "n = 30 draws the ring of eight"},
        {.fontSize = 36, .engine = 2, .expected = {black(-1, -1), black(-1, 1), black(-1, -1), black(0, -1),
                                                   black(-1, 0), edge(0, 2), edge(2, 0), edge(2, 2),
                                                   finalStroke(kLightText)},
         .catches = "n = 40: five black, then three lighter ones two pixels out"},
        {.back = Rgb{250, 150, 40}, .text = kDarkText,
         .expected = {{1, 1, Rgb{255, 182, 72}, RenderQuality::ClearType}, finalStroke(kDarkText)},
         .catches = "the shadow colour is the background plus 32, capped"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // renderQuality reaches only the final stroke, which is why every finalStroke is
        // NonAntialiased.
        const GlyphLook look{.text = c.text,
                             .back = c.back,
                             .fontSize = c.fontSize,
                             .engine = c.engine,
                             .lowContrast = c.lowContrast,
                             .renderQuality = kSharp};
        // The shadow keeps whatever quality the canvas font had before it.
        EXPECT_EQ(glyphStrokes(look, RenderQuality::ClearType), c.expected) << c.catches;
    }
}

// Dark text on mid-grey at 20 points draws a shadow before each character, so each recorded list
// has the shadow at its front and the final stroke at its back.
TEST(GlyphPainter, ShadowInheritsThePreviousFinalStroke)
{
    RecordingCanvas canvas;
    const GlyphLook look{.text = kDarkText,
                         .back = kMiddleBack,
                         .fontSize = 20,
                         .engine = 1,
                         .lowContrast = false,
                         .renderQuality = RenderQuality::ClearType};
    GlyphPainter painter(canvas, look);
    painter.drawCharacter(u"甲", 10, 20);
    // The second character's shadow takes the ClearType that the first character's final stroke
    // left behind.
    painter.drawCharacter(u"乙", 30, 20);

    const auto glyphs = canvas.all<RecordingCanvas::Glyph>();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].character, u'甲');
    EXPECT_EQ(glyphs[0].x, 10);
    // The paint's first shadow starts from the quality of a new canvas, the window font's own...
    EXPECT_EQ(canvas.strokesAt(glyphs[0].strokesId).front().quality, RenderQuality::Antialiased);
    // ...later ones from the final stroke before them.
    EXPECT_EQ(canvas.strokesAt(glyphs[1].strokesId).front().quality, RenderQuality::ClearType);
    EXPECT_EQ(canvas.strokesAt(glyphs[1].strokesId).back(), (GlyphStroke{0, 0, kDarkText, RenderQuality::ClearType}));
}

// Empty text, an ASCII space and the ideographic space U+3000 record no glyph, yet each still
// leaves the look's NonAntialiased as the last final stroke, so 丙's shadow starts from it rather
// than from the new canvas's Antialiased.
TEST(GlyphPainter, EmptyAndBlankCharactersDrawNothingButCountAsAStroke)
{
    RecordingCanvas canvas;
    const GlyphLook look{.text = kDarkText,
                         .back = kMiddleBack,
                         .fontSize = 20,
                         .engine = 1,
                         .lowContrast = false,
                         .renderQuality = RenderQuality::NonAntialiased};
    GlyphPainter painter(canvas, look);
    painter.drawCharacter(u"", 0, 0);
    painter.drawCharacter(u" ", 10, 0);
    painter.drawCharacter(u"\u3000", 20, 0);
    painter.drawCharacter(u"丙", 40, 0);

    const auto glyphs = canvas.all<RecordingCanvas::Glyph>();
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].character, u'丙');
    EXPECT_EQ(canvas.strokesAt(glyphs[0].strokesId).front().quality, RenderQuality::NonAntialiased);
}

} // namespace
} // namespace wenlark
