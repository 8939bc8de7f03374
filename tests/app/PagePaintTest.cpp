/*
 * Renders a full page of text the way the window draws it, then counts pixels in the image to
 * check what landed where. The fixture fills ReadingState and PanelState with a loaded book, a
 * font, style slot 1 and a line spacing. paint() has paintPage record a DisplayList, which is
 * replayed through a QPainter onto a magenta image. countPixels then counts the pixels of a
 * rectangle that pass a colour test. One test checks that the page is fully covered and the text
 * stays off the margins. The other checks that a black outline appears only when light text sits
 * on a middle grey.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "TestSupport.h"
#include "app/DisplayList.h"
#include "base/Utf.h"
#include "layout/Paging.h"
#include "settings/StyleKeys.h"

namespace wenlark {
namespace {

// A real page drawn with Qt fonts into an image, as the window draws it.
class PagePaint : public ::testing::Test {
protected:
    static constexpr int kWidth = 1500; // 43 cells of 32 px between the margins: two columns
    static constexpr int kHeight = 700;

    PagePaint()
    {
        state.AppDir = fromUtf8(dir.folder());
        state.Settings = IniFile(state.AppDir + u"Wenlark.ini");
        for (int i = 0; i < 200; ++i)
            state.Lines.held()->push_back(
                u"　　天下大势，分久必合，合久必分。周末七国分争，并入于秦。及秦灭之后，楚、汉分争。");
        // LineCount is read back from the buffer just filled, so it always matches the 200 lines
        // pushed.
        state.LineCount = static_cast<int>(state.Lines.size());
        state.FileLoaded = true;
        state.BookName = u"book.txt";
        state.Labels.assign(28, 0);
        state.SubLabels.assign(1, 0);
        state.FontName = u"楷体";
        state.StyleIndex = 1;
        state.PaintLocked = false;
        state.LineSpacing = 50;
        panel.setText(PanelControl::LabeledEditFontSize, u"24");
        panel.checkEngine(2);
        panel.setNumber(PanelControl::TrackBarSpace, 50);
        panel.setChecked(PanelControl::ChkPageNumbShow, true);
    }

    void setBackground(Rgb mean, Rgb text)
    {
        // Slot 1 is the one StyleIndex selects in the constructor, so this picture is the
        // background that gets painted.
        RgbPicture& picture = state.StyleBitmaps[1];
        picture = RgbPicture{64, 64, PixelBuffer(64 * 64 * 3), nextPictureRevision()};
        for (size_t i = 0; i < picture.pixels.size(); i += 3) {
            // Every channel sits 8 below the mean passed in: for example {240,235,220} gives
            // pixels {232,227,212}. The cast wraps a channel below 8.
            picture.pixels[i] = static_cast<uint8_t>(mean.red - 8);
            picture.pixels[i + 1] = static_cast<uint8_t>(mean.green - 8);
            picture.pixels[i + 2] = static_cast<uint8_t>(mean.blue - 8);
        }
        state.BackColour = mean;
        state.TextColour = text;
    }

    QImage paint()
    {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::magenta); // anything left unpainted shows
        // The list is emptied first because the second test paints twice through the same fixture,
        // and each replay should draw only the latest page.
        page.clear();
        EXPECT_TRUE(paintPage(state, panel, page, WindowMetrics{kWidth, kHeight, 0, false}).ok());
        QPainter painter(&image);
        page.replay(painter, glyphs, backgrounds);
        return image;
    }

    static int countPixels(const QImage& image, QRect area, const std::function<bool(QColor)>& test)
    {
        int n = 0;
        // QRect's bottom() and right() are inclusive, so QRect(0, 20, 40, 680) covers x 0..39 and
        // y 20..699.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += test(image.pixelColor(x, y));
        return n;
    }

    test::TempDir dir;
    ReadingState state;
    PanelState panel;
    QtTextMeasurer measurer;
    DisplayList page{measurer};
    GlyphCache glyphs;
    BackgroundCache backgrounds;
};

TEST_F(PagePaint, DarkTextOnALightPageStaysInsideTheMargins)
{
    setBackground(Rgb{240, 235, 220}, Rgb{0, 0, 0});
    const QImage image = paint();
    auto dark = [](QColor c) { return c.lightness() < 100; };
    auto unpainted = [](QColor c) { return c == QColor(Qt::magenta); };

    EXPECT_EQ(countPixels(image, image.rect(), unpainted), 0);
    // This area covers x 50..1449 and y 70..649; more than 5000 dark pixels there means text was
    // actually drawn.
    EXPECT_GT(countPixels(image, QRect(50, 70, kWidth - 100, kHeight - 120), dark), 5000);
    // The strip above y 20 is left out of the left-margin check.
    EXPECT_EQ(countPixels(image, QRect(0, 20, 40, kHeight - 20), dark), 0);           // left margin
    EXPECT_EQ(countPixels(image, QRect(kWidth - 40, 70, 40, kHeight - 70), dark), 0); // right margin
    EXPECT_EQ(countPixels(image, QRect(0, kHeight - 40, kWidth, 40), dark), 0);       // bottom margin
    // The 1500 px width is expected to give two columns, and DrawLine above 0 shows the page
    // stopped partway into the text.
    EXPECT_TRUE(state.TwoColumns);
    EXPECT_GT(state.DrawLine, 0);
}

TEST_F(PagePaint, LightTextOnAMiddleBackgroundIsOutlinedInBlack)
{
    setBackground(Rgb{120, 120, 120}, Rgb{230, 230, 230});
    const QImage image = paint();
    auto black = [](QColor c) { return c.lightness() < 30; };
    auto light = [](QColor c) { return c.lightness() > 200; };
    const QRect text(50, 70, kWidth - 100, kHeight - 120);
    // Both counts run over the same area: light pixels are the glyphs, near-black ones their
    // outline.
    EXPECT_GT(countPixels(image, text, light), 3000);
    EXPECT_GT(countPixels(image, text, black), 1000);

    // The same page on a light background has no outline at all.
    setBackground(Rgb{240, 240, 240}, Rgb{230, 230, 230});
    // Calling paint() again rebuilds the page with the new light background, and no pixel below
    // lightness 30 may appear.
    EXPECT_EQ(countPixels(paint(), text, black), 0);
}

} // namespace
} // namespace wenlark
