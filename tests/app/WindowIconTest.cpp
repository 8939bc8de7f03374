// The window's icon, read from the pixels built into the program: the menu
// entry's picture pixel for pixel, and nothing from bytes that hold no whole picture.
#include <QImage>
#include <cstdint>
#include <gtest/gtest.h>

#include "app/WindowIcon.h"

namespace wenlark {
namespace {

// Pixels that differ between two pictures of the same size.
int differingPixels(const QImage& one, const QImage& other)
{
    const QImage a = one.convertToFormat(QImage::Format_ARGB32);
    const QImage b = other.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

// The icon as the window had it from the menu entry's PNG file itself.
TEST(WindowIconTest, TheProgramsIconIsTheMenuEntrysPicture)
{
    const QIcon fromFile(QStringLiteral(WENLARK_ICON_PNG));
    ASSERT_EQ(fromFile.availableSizes().size(), 1);
    const QSize size = fromFile.availableSizes().front();
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    ASSERT_EQ(icon.availableSizes(), QList<QSize>{size});
    // Translucent edges included: the pixels are neither premultiplied twice nor their bytes swapped.
    EXPECT_EQ(differingPixels(icon.pixmap(size).toImage(), fromFile.pixmap(size).toImage()), 0);
}

QByteArray pixels(std::uint32_t width, std::uint32_t height, qsizetype pixelBytes)
{
    const std::uint32_t size[2] = {width, height};
    QByteArray bytes(reinterpret_cast<const char*>(size), sizeof size);
    bytes.append(QByteArray(pixelBytes, '\x7f'));
    return bytes;
}

TEST(WindowIconTest, BytesThatHoldNoWholePictureGiveNoIcon)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"nothing", QByteArray()},
        {"half a size", QByteArray(4, '\x02')},
        {"a row short", pixels(4, 3, 4 * 2 * 4)},
        {"a byte too many", pixels(4, 3, 4 * 3 * 4 + 1)},
        {"no width", pixels(0, 3, 0)},
        {"no height", pixels(4, 0, 0)},
        // The product overflows 32 bits: the size check must not wrap round to the bytes there are.
        {"a side beyond reason", pixels(0x40000000, 4, 0)},
    };
    for (const Case& bad : cases)
        EXPECT_TRUE(iconFromPixels(bad.bytes).isNull()) << bad.what;

    const QIcon small = iconFromPixels(pixels(4, 3, 4 * 3 * 4));
    ASSERT_FALSE(small.isNull());
    EXPECT_EQ(small.availableSizes(), QList<QSize>{QSize(4, 3)});
}

} // namespace
} // namespace wenlark
