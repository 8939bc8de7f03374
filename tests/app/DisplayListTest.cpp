/*
 * Checks that a DisplayList records drawing commands and replays them through a QPainter onto an
 * RGB32 image, by reading single pixels or whole images afterwards. Each test builds its own text
 * measurer and list, records lines, inversions, tiles, stretched pictures or glyph strokes, and
 * replays them with fresh glyph and background caches. The last test compares paint, which clears
 * only what the picture leaves uncovered, against a full clear followed by replay, across
 * pictures, tiling and device pixel ratios.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/DisplayList.h"

namespace wenlark {
namespace {

// Format_RGB32 has no alpha channel, so pixelColor compares exactly with opaque QColors.
QImage blankImage(QColor colour, int width = 120, int height = 80)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

void replayOnto(QImage& image, const DisplayList& list)
{
    // Fresh caches for each replay, so no prepared image carries over from an earlier test.
    GlyphCache glyphs;
    BackgroundCache backgrounds;
    // The painter ends when the function returns, so all painting is finished before the caller
    // reads pixels.
    QPainter painter(&image);
    list.replay(painter, glyphs, backgrounds);
}

RgbPicture checkerTile()
{
    // 2 × 2: red, green / blue, white
    RgbPicture tile{2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}};
    return tile;
}

TEST(DisplayList, LinesAndInversionTouchExactlyTheirPixels)
{
    QtTextMeasurer measurer;
    DisplayList list(measurer);
    list.drawVerticalLine(5, 2, 15, Rgb{22, 22, 22});
    // The rect is left, top, right, bottom: it covers x 10 to 19 and y 2 to 15, and each channel
    // becomes 255 minus itself, so (100, 150, 200) turns into (155, 105, 55).
    list.invertRect(Rect{10, 2, 20, 16});
    QImage image = blankImage(QColor(100, 150, 200));
    replayOnto(image, list);

    EXPECT_EQ(image.pixelColor(5, 2), QColor(22, 22, 22));
    EXPECT_EQ(image.pixelColor(5, 15), QColor(22, 22, 22)); // both ends included
    EXPECT_EQ(image.pixelColor(5, 16), QColor(100, 150, 200));
    EXPECT_EQ(image.pixelColor(10, 2), QColor(155, 105, 55)); // 255 - c
    EXPECT_EQ(image.pixelColor(19, 15), QColor(155, 105, 55));
    EXPECT_EQ(image.pixelColor(20, 15), QColor(100, 150, 200)); // right and bottom are exclusive
    EXPECT_EQ(image.pixelColor(10, 16), QColor(100, 150, 200));
}

TEST(DisplayList, TilesStartAtTheClientOriginAndAreOutlined)
{
    QtTextMeasurer measurer;
    DisplayList list(measurer);
    const RgbPicture tile = checkerTile();
    // The outline takes the rect's border pixels, so (0, 18) and (119, 79) hold (1, 2, 3). Inside,
    // the colour follows x mod 2 and y mod 2: (2, 20) gives (0, 0) red, (3, 20) gives (1, 0)
    // green, (2, 21) gives (0, 1) blue.
    list.fillTiled(tile, Rect{0, 18, 120, 80}, Rgb{1, 2, 3});
    QImage image = blankImage(Qt::black);
    replayOnto(image, list);

    EXPECT_EQ(image.pixelColor(5, 10), QColor(Qt::black)); // the band above is left alone
    EXPECT_EQ(image.pixelColor(0, 18), QColor(1, 2, 3));   // the outline
    EXPECT_EQ(image.pixelColor(119, 79), QColor(1, 2, 3));
    // Inside, the pattern is aligned to (0, 0): row 20 is an even row, so red then green.
    EXPECT_EQ(image.pixelColor(2, 20), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(3, 20), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(2, 21), QColor(0, 0, 255));
}

TEST(DisplayList, AnOutlinedGlyphHasItsCopiesUnderTheFinalStroke)
{
    QtTextMeasurer measurer;
    DisplayList list(measurer);
    list.setFont(TextFont{u"宋体", 36, FontStyle::Regular});
    // Strokes are drawn in list order: the two black copies, one pixel off diagonally, go down
    // first, and the white stroke covers their middle, leaving black only at the edges.
    const GlyphStrokes outlined = {
        {-1, -1, Rgb{0, 0, 0}, RenderQuality::Antialiased},
        {+1, +1, Rgb{0, 0, 0}, RenderQuality::Antialiased},
        {0, 0, Rgb{255, 255, 255}, RenderQuality::NonAntialiased},
    };
    list.drawGlyph(5, 10, u'永', outlined);
    // The same glyph 65 pixels to the right with only the final white stroke, so each half of the
    // image holds one glyph to count.
    list.drawGlyph(70, 10, u'永', GlyphStrokes{outlined.back()});
    QImage image = blankImage(QColor(128, 128, 128), 130, 70);
    replayOnto(image, list);

    // Tallies pixels of exactly this colour in a 65-wide band over the full height; the image is
    // 130 wide, so the bands are columns 0–64 and 65–129.
    auto count = [&](int fromX, QColor colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = fromX; x < fromX + 65; ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    };
    EXPECT_GT(count(0, Qt::white), 20);
    EXPECT_GT(count(0, Qt::black), 20); // the outline shows around the stroke
    EXPECT_GT(count(65, Qt::white), 20);
    EXPECT_EQ(count(65, Qt::black), 0); // the plain glyph has none
}

// A window's paint clears to the background colour only what the page's
// picture leaves uncovered: every pixel still ends as with a clear of all.
TEST(DisplayList, PaintingAWindowWritesEveryPixelAsAFullClearWould)
{
    const RgbPicture tile = checkerTile();
    RgbPicture picture{4, 3, {}};
    // Twelve pixels with red 20 × i, green 90 and blue 200, so every pixel differs and a misplaced
    // one shows.
    for (int i = 0; i < 12; ++i)
        picture.pixels.insert(picture.pixels.end(), {static_cast<uint8_t>(20 * i), 90, 200});
    const RgbPicture nothing;
    struct Case {
        const char* name;
        const RgbPicture* picture;
        bool tiled;
        Rect rect;
        qreal pixelRatio;
    };
    const Case cases[] = {
        {"stretched over the whole window", &picture, false, Rect{0, 0, 120, 80}, 1.0},
        {"stretched below the bar's band", &picture, false, Rect{0, 18, 120, 80}, 1.0},
        {"tiled below the bar's band", &tile, true, Rect{0, 18, 120, 80}, 1.0},
        {"no picture", &nothing, false, Rect{0, 0, 120, 80}, 1.0},
        {"stretched at twice the density", &picture, false, Rect{0, 18, 120, 80}, 2.0},
        {"stretched at a fractional density", &picture, false, Rect{0, 18, 120, 80}, 1.5},
    };
    const Rgb back{10, 200, 30};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtTextMeasurer measurer;
        DisplayList list(measurer);
        if (c.tiled)
            list.fillTiled(*c.picture, c.rect, back);
        else
            list.drawStretched(*c.picture, c.rect);
        list.drawVerticalLine(3, 0, 16, Rgb{22, 22, 22});
        // At a ratio of 1.5 the device is 180 × 120 pixels, while the painter still works in the
        // 120 × 80 logical window.
        const QSize device(static_cast<int>(120 * c.pixelRatio), static_cast<int>(80 * c.pixelRatio));

        QImage expected(device, QImage::Format_RGB32);
        expected.setDevicePixelRatio(c.pixelRatio);
        {
            GlyphCache glyphs;
            BackgroundCache backgrounds;
            QPainter painter(&expected);
            painter.fillRect(QRect(0, 0, 120, 80), QColor(10, 200, 30));
            list.replay(painter, glyphs, backgrounds);
        }
        QImage painted(device, QImage::Format_RGB32);
        painted.setDevicePixelRatio(c.pixelRatio);
        // Magenta marks any pixel paint leaves untouched; one such pixel makes the whole-image
        // comparison fail.
        painted.fill(QColor(255, 0, 255)); // whatever the window held before
        {
            GlyphCache glyphs;
            BackgroundCache backgrounds;
            QPainter painter(&painted);
            list.paint(painter, QRect(0, 0, 120, 80), back, glyphs, backgrounds);
        }
        EXPECT_EQ(painted, expected);
        // Logical (60, 5) lies above a picture starting at row 18; it is scaled by the ratio to
        // reach device pixels.
        if (c.rect.top > 0) // the band above the picture
            EXPECT_EQ(painted.pixelColor(static_cast<int>(60 * c.pixelRatio), static_cast<int>(5 * c.pixelRatio)),
                      QColor(10, 200, 30));
    }
}

} // namespace
} // namespace wenlark
