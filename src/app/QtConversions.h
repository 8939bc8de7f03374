#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QUrl>
#include <string>

#include "base/Colour.h"
#include "base/FileNames.h"
#include "base/RgbPicture.h"
#include "layout/Canvas.h"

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

// The local file a URI names, from the URI's bytes: a name that is not UTF-8
// reaches the file as it is (see FileNames.h).
inline std::u16string localFilePath(const QUrl& url)
{
    return fromNativePath(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
}

inline QColor toQColor(Rgb colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

// A picture's pixels as an image, without copying them: the image is valid
// only as long as the picture is unchanged.
// Page rectangles keep their right and bottom edges exclusive.
inline QRect toQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

inline QImage imageView(const RgbPicture& picture)
{
    return QImage(picture.pixels.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888);
}

} // namespace wenlark
