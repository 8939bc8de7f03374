#include "app/WindowIcon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>
#include <cstdint>
#include <cstring>

namespace wenlark {
namespace {

constexpr auto kIconPixels = ":/icons/org.wenlark.Wenlark.argb32";
// Far beyond any icon: a larger size in the bytes is not believed.
constexpr std::uint32_t kLargestSide = 4096;

} // namespace

QIcon programIcon()
{
    return iconFromPixels(QResource(QString::fromLatin1(kIconPixels)).uncompressedData());
}

QIcon iconFromPixels(const QByteArray& pixels)
{
    std::uint32_t size[2] = {0, 0};
    if (static_cast<std::size_t>(pixels.size()) < sizeof size)
        return {};
    std::memcpy(size, pixels.constData(), sizeof size);
    const auto [width, height] = size;
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide ||
        static_cast<std::uint64_t>(pixels.size()) != sizeof size + std::uint64_t{width} * height * 4)
        return {};
    QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
    const char* row = pixels.constData() + sizeof size;
    for (int y = 0; y < picture.height(); ++y, row += width * 4)
        std::memcpy(picture.scanLine(y), row, width * 4);
    // Kept as they are: the window system's icon takes these pixels without a conversion.
    return QIcon(QPixmap::fromImage(std::move(picture), Qt::NoFormatConversion));
}

} // namespace wenlark
