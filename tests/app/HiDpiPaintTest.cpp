// A page replayed onto a high-density device is made at its device pixels:
// as sharp as text and pictures drawn there directly, not a 1× page enlarged.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/DisplayList.h"
#include "app/FontMapping.h"
#include "app/QtConversions.h"

namespace wenlark {
namespace {

constexpr QColor kPaper{150, 140, 120};
constexpr QSize kPage{240, 120};

// An image `ratio` times the page's size that painters address in page pixels.
QImage deviceImage(qreal ratio)
{
    QImage image(kPage * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(kPaper);
    return image;
}

int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            largest = std::max(
                {largest, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())});
        }
    }
    return largest;
}

// Pixels part way between the ink and the paper: the soft edge of the strokes.
int edgePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int level = image.pixelColor(x, y).red();
            count += level > 30 && level < kPaper.red() - 10;
        }
    }
    return count;
}

TEST(HiDpiPaint, GlyphsAreAsSharpAsTextDrawnAtTheDevicesDensity)
{
    const GlyphStrokes plain = {{0, 0, Rgb{20, 20, 20}, RenderQuality::Antialiased}};
    const GlyphStrokes outlined = {
        {-1, 0, Rgb{0, 0, 0}, RenderQuality::Antialiased},      {1, 0, Rgb{0, 0, 0}, RenderQuality::Antialiased},
        {0, -1, Rgb{0, 0, 0}, RenderQuality::Antialiased},      {0, 1, Rgb{0, 0, 0}, RenderQuality::Antialiased},
        {0, 0, Rgb{235, 235, 225}, RenderQuality::Antialiased},
    };
    const GlyphStrokes sharpOverShadow = {
        {1, 1, Rgb{182, 172, 152}, RenderQuality::Antialiased},
        {0, 0, Rgb{0, 0, 0}, RenderQuality::NonAntialiased},
    };
    struct Case {
        std::u16string_view face;
        const GlyphStrokes& strokes;
        qreal ratio;
        // At a fractional ratio the text drawn directly falls between device
        // pixels and is antialiased differently: only its sharpness is compared.
        bool fractional;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {u"楷体", plain, 2, false, "grey edges of a 1× glyph enlarged twice"},
        {u"黑体", outlined, 2, false, "outline copies offset in page pixels, drawn at device pixels"},
        {u"宋体", sharpOverShadow, 2, false, "a non-antialiased stroke keeps hard device-pixel edges"},
        {u"黑体", plain, 3, false, "another whole ratio"},
        {u"楷体", plain, 1.5, true, "a fractional ratio (QT_SCALE_FACTOR=1.5)"},
    };
    // clang-format on
    const std::u16string text = u"永和九年j";
    for (const Case& c : cases) {
        QtTextMeasurer fonts;
        fonts.setFont(TextFont{std::u16string(c.face), 24, FontStyle::Regular});
        const int fontId = fonts.currentFontId();

        DisplayList page(fonts);
        QImage direct = deviceImage(c.ratio);
        QPainter directPainter(&direct);
        for (size_t i = 0; i < text.size(); ++i) {
            const int x = 12 + 40 * static_cast<int>(i);
            const int y = 30;
            page.drawGlyph(x, y, text[i], c.strokes);
            for (const GlyphStroke& stroke : c.strokes) {
                directPainter.setFont(withQuality(fonts.fontById(fontId), stroke.quality));
                directPainter.setPen(toQColor(stroke.colour));
                directPainter.drawText(x + stroke.dx, y + stroke.dy + fonts.ascentById(fontId),
                                       QString(QChar(text[i])));
            }
        }
        directPainter.end();

        QImage replayed = deviceImage(c.ratio);
        QPainter painter(&replayed);
        GlyphCache glyphs;
        BackgroundCache backgrounds;
        page.replay(painter, glyphs, backgrounds);
        painter.end();

        if (c.fractional) {
            // Enlarged from page pixels, the soft edges grow wider.
            EXPECT_LE(edgePixels(replayed), edgePixels(direct) * 11 / 10) << c.catches;
        } else {
            // Stacked antialiased copies blend in another order through the cached
            // image (a unit or two); an enlarged glyph is off by a hundred or more.
            EXPECT_LE(largestDifference(replayed, direct), 2) << c.catches;
        }
    }
}

TEST(HiDpiPaint, StretchedBackgroundKeepsTheDetailTheDeviceCanShow)
{
    // One-pixel black and white columns, twice the page's size: at ratio 2
    // every column has a device pixel of its own; scaled to page pixels first
    // and then enlarged, they would all be grey.
    RgbPicture stripes{kPage.width() * 2, kPage.height() * 2, {}};
    for (int y = 0; y < stripes.height; ++y)
        for (int x = 0; x < stripes.width; ++x)
            for (int c = 0; c < 3; ++c)
                stripes.pixels.push_back(x % 2 ? 255 : 0);
    stripes.revision = nextPictureRevision();

    QtTextMeasurer fonts;
    DisplayList page(fonts);
    page.drawStretched(stripes, Rect{0, 0, kPage.width(), kPage.height()});
    QImage replayed = deviceImage(2);
    QPainter painter(&replayed);
    GlyphCache glyphs;
    BackgroundCache backgrounds;
    page.replay(painter, glyphs, backgrounds);
    painter.end();

    for (const int x : {0, 1, 100, 101, kPage.width() * 2 - 1}) {
        const int expected = x % 2 ? 255 : 0;
        EXPECT_EQ(replayed.pixelColor(x, 50), QColor(expected, expected, expected)) << "device column " << x;
    }
}

} // namespace
} // namespace wenlark
