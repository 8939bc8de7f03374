#include "app/BackgroundCache.h"

#include "app/QtConversions.h"

namespace wenlark {

const QImage& BackgroundCache::stretched(const RgbPicture& picture, QSize size)
{
    for (const Entry& e : m_entries) {
        if (e.picture == &picture && e.size == size)
            return e.image;
    }
    if (m_entries.size() > 8)
        m_entries.clear();
    m_entries.push_back({&picture, size,
                         imageView(picture)
                             .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32)});
    return m_entries.back().image;
}

const QImage& BackgroundCache::tile(const RgbPicture& picture)
{
    for (const Entry& e : m_entries) {
        if (e.picture == &picture && e.size.isEmpty())
            return e.image;
    }
    m_entries.push_back({&picture, QSize(), imageView(picture).convertToFormat(QImage::Format_RGB32)});
    return m_entries.back().image;
}

} // namespace wenlark
