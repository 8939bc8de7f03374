#include "app/GlyphCache.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "app/FontMapping.h"
#include "app/QtConversions.h"

namespace wenlark {
namespace {

constexpr QColor kBackground{150, 140, 120};
constexpr int kCellX = 100;
constexpr int kCellY = 80;

const GlyphStrokes kPlain = {{0, 0, Rgb{20, 20, 20}, RenderQuality::Antialiased}};
const GlyphStrokes kShadowThenSharp = {
    {1, 1, Rgb{182, 172, 152}, RenderQuality::Antialiased},
    {0, 0, Rgb{0, 0, 0}, RenderQuality::NonAntialiased},
};
// The thickest outline: black copies around, lighter ones two pixels off.
const GlyphStrokes kHeavyOutline = {
    {-1, -1, Rgb{0, 0, 0}, RenderQuality::Antialiased},     {-1, 1, Rgb{0, 0, 0}, RenderQuality::Antialiased},
    {-1, -1, Rgb{0, 0, 0}, RenderQuality::Antialiased},     {0, -1, Rgb{0, 0, 0}, RenderQuality::Antialiased},
    {-1, 0, Rgb{0, 0, 0}, RenderQuality::Antialiased},      {0, 2, Rgb{16, 16, 16}, RenderQuality::Antialiased},
    {2, 0, Rgb{16, 16, 16}, RenderQuality::Antialiased},    {2, 2, Rgb{16, 16, 16}, RenderQuality::Antialiased},
    {0, 0, Rgb{235, 235, 225}, RenderQuality::Antialiased},
};
const GlyphStrokes kShadowThenSubpixel = {
    {1, 1, Rgb{182, 172, 152}, RenderQuality::Antialiased},
    {0, 0, Rgb{0, 0, 0}, RenderQuality::ClearType},
};

QImage background()
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(kBackground);
    return image;
}

// Every copy drawn straight onto the target, as a page without the cache would.
QImage drawnDirectly(const QtTextMeasurer& fonts, int fontId, char16_t character, const GlyphStrokes& strokes)
{
    QImage image = background();
    QPainter painter(&image);
    for (const GlyphStroke& stroke : strokes) {
        painter.setFont(withQuality(fonts.fontById(fontId), stroke.quality));
        painter.setPen(toQColor(stroke.colour));
        painter.drawText(kCellX + stroke.dx, kCellY + stroke.dy + fonts.ascentById(fontId), QString(QChar(character)));
    }
    return image;
}

QImage drawnThroughTheCache(const QtTextMeasurer& fonts, int fontId, char16_t character, const GlyphStrokes& strokes)
{
    QImage image = background();
    QPainter painter(&image);
    GlyphCache cache;
    cache.draw(painter, fonts, fontId, kCellX, kCellY, character, cache.strokesId(strokes));
    return image;
}

// The largest difference of one colour component, and whether any pixel
// outside `cell` was painted.
struct Comparison {
    int largestDifference = 0;
    bool inkOutside = false;
};

Comparison compare(const QImage& cached, const QImage& direct, const QRect& cell)
{
    Comparison result;
    for (int y = 0; y < direct.height(); ++y) {
        for (int x = 0; x < direct.width(); ++x) {
            const QColor a = cached.pixelColor(x, y);
            const QColor b = direct.pixelColor(x, y);
            result.largestDifference = std::max({result.largestDifference, std::abs(a.red() - b.red()),
                                                 std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
            if (!cell.contains(x, y) && b != kBackground)
                result.inkOutside = true;
        }
    }
    return result;
}

TEST(GlyphCache, CachedGlyphsLookLikeGlyphsDrawnDirectly)
{
    struct Case {
        std::u16string_view face;
        int points;
        char16_t character;
        const GlyphStrokes& strokes;
        bool reachesOutside; // ink outside the advance and line height, 2 px around
        // Stacked antialiased copies are rounded in another order when they are
        // first drawn together into the transparent image and then laid over the
        // page: each 8-bit blend rounds, so a pixel under many edges may differ
        // by a unit or two. Clipped ink differs by a hundred or more.
        int tolerance;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.face = u"黑体", .points = 48, .character = u'j', .strokes = kPlain, .reachesOutside = true,
         .tolerance = 0, .catches = "the hook of a j reaches left of its origin"},
        {.face = u"黑体", .points = 72, .character = u'j', .strokes = kHeavyOutline, .reachesOutside = true,
         .tolerance = 2, .catches = "outline copies one pixel further left still"},
        {.face = u"黑体", .points = 72, .character = u'快', .strokes = kHeavyOutline, .reachesOutside = true,
         .tolerance = 2, .catches = "an ideograph wider than its advance, outlined"},
        {.face = u"黑体", .points = 72, .character = u'\u212B', .strokes = kHeavyOutline, .reachesOutside = false,
         .tolerance = 2, .catches = "the ring of an angstrom sign a pixel above the ascent, outlined"},
        {.face = u"楷体", .points = 72, .character = u'Ç', .strokes = kShadowThenSharp, .reachesOutside = false,
         .tolerance = 0, .catches = "a cedilla a pixel below the descent, non-antialiased over a shadow"},
        {.face = u"楷体", .points = 24, .character = u'永', .strokes = kShadowThenSharp, .reachesOutside = false,
         .tolerance = 0, .catches = "an ordinary ideograph inside its cell"},
        {.face = u"黑体", .points = 72, .character = u'j', .strokes = kShadowThenSubpixel, .reachesOutside = true,
         .tolerance = 0, .catches = "a subpixel final stroke drawn apart from its cached shadow"},
        {.face = u"黑体", .points = 72, .character = u'\u200B', .strokes = kHeavyOutline, .reachesOutside = false,
         .tolerance = 0, .catches = "a character with no ink draws nothing"},
    };
    // clang-format on
    for (const Case& c : cases) {
        QtTextMeasurer fonts;
        fonts.setFont(TextFont{std::u16string(c.face), c.points, FontStyle::Regular});
        const int fontId = fonts.currentFontId();
        const QFontMetrics metrics(fonts.currentFont());
        const QRect oldCell(kCellX - 2, kCellY - 2, metrics.horizontalAdvance(QChar(c.character)) + 6,
                            metrics.height() + 6);

        const QImage direct = drawnDirectly(fonts, fontId, c.character, c.strokes);
        const QImage cached = drawnThroughTheCache(fonts, fontId, c.character, c.strokes);
        const Comparison result = compare(cached, direct, oldCell);
        EXPECT_EQ(result.inkOutside, c.reachesOutside) << c.catches;
        EXPECT_LE(result.largestDifference, c.tolerance) << c.catches;
    }
}

} // namespace
} // namespace wenlark

namespace wenlark {
namespace {

// Characters prepared ahead while the program was idle look exactly like
// characters made as the page is drawn: a prepared page is the same page.
TEST(GlyphCache, PreparedGlyphsDrawTheSameAsGlyphsMadeOnTheSpot)
{
    QtTextMeasurer fonts;
    fonts.setFont(TextFont{u"楷体", 24, FontStyle::Regular});
    const int fontId = fonts.currentFontId();
    const std::u16string text = u"永和九年岁在癸丑jÇ";
    for (const GlyphStrokes* strokes : {&kPlain, &kShadowThenSharp, &kHeavyOutline, &kShadowThenSubpixel}) {
        GlyphCache onTheSpot;
        GlyphCache prepared;
        const int preparedId = prepared.strokesId(*strokes);
        for (char16_t character : text)
            prepared.prepare(fonts, fontId, character, preparedId);

        QImage expected = background();
        QImage actual = background();
        QPainter expectedPainter(&expected);
        QPainter actualPainter(&actual);
        const int onTheSpotId = onTheSpot.strokesId(*strokes);
        for (size_t i = 0; i < text.size(); ++i) {
            const int x = 10 + 36 * static_cast<int>(i);
            onTheSpot.draw(expectedPainter, fonts, fontId, x, kCellY, text[i], onTheSpotId);
            prepared.draw(actualPainter, fonts, fontId, x, kCellY, text[i], preparedId);
        }
        expectedPainter.end();
        actualPainter.end();
        EXPECT_EQ(actual, expected);
    }
}


// Past its budget the cache lets its images go and makes them again: the
// pixels held stay within the budget, and the page looks as it did.
TEST(GlyphCache, ImagesStayWithinTheBudgetAndDrawAsBefore)
{
    QtTextMeasurer fonts;
    fonts.setFont(TextFont{u"楷体", 40, FontStyle::Regular});
    const int fontId = fonts.currentFontId();
    const std::u16string text = u"永和九年岁在癸丑暮春之初会于会稽山阴";

    GlyphCache unbounded;
    const int unboundedId = unbounded.strokesId(kShadowThenSharp);
    QImage expected = background();
    QPainter expectedPainter(&expected);
    std::size_t largestImage = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const std::size_t before = unbounded.bytesHeld();
        unbounded.draw(expectedPainter, fonts, fontId, 10 + 20 * static_cast<int>(i % 18), kCellY, text[i],
                       unboundedId);
        largestImage = std::max(largestImage, unbounded.bytesHeld() - before);
    }
    expectedPainter.end();
    ASSERT_GT(largestImage, 0u);

    // Room for about three images; the text repeats, so let-go images are made again.
    GlyphCache bounded(3 * largestImage);
    const int boundedId = bounded.strokesId(kShadowThenSharp);
    QImage actual = background();
    QPainter actualPainter(&actual);
    for (size_t i = 0; i < text.size(); ++i) {
        bounded.draw(actualPainter, fonts, fontId, 10 + 20 * static_cast<int>(i % 18), kCellY, text[i], boundedId);
        EXPECT_LE(bounded.bytesHeld(), 3 * largestImage) << i;
        EXPECT_GT(bounded.bytesHeld(), 0u) << i;
    }
    actualPainter.end();
    EXPECT_EQ(actual, expected);
    EXPECT_GT(unbounded.bytesHeld(), 3 * largestImage);

    bounded.clear();
    EXPECT_EQ(bounded.bytesHeld(), 0u);
}

} // namespace
} // namespace wenlark
