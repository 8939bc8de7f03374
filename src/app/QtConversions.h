#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <string>

#include "base/Colour.h"
#include "base/RgbPicture.h"

namespace wenlark {

// The core keeps text as UTF-16 like QString, so these are plain copies.
inline QString toQt(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string toU16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

inline QColor toQColor(Rgb colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

// A picture's pixels as an image, without copying them: the image is valid
// only as long as the picture is unchanged.
inline QImage imageView(const RgbPicture& picture)
{
    return QImage(picture.pixels.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888);
}

} // namespace wenlark
