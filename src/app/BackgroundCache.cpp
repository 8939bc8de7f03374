#include "app/BackgroundCache.h"

#include <algorithm>
#include <cmath>

#include "app/QtConversions.h"

namespace wenlark {
namespace {

// A few window sizes of the current background are worth keeping (full
// screen and back); each is 4 bytes a pixel.
constexpr size_t kKeptImages = 3;

} // namespace

WidenedPicture widenPicture(const RgbPicture& picture)
{
    // Smooth scaling averages over the source pixels (as good as before) and
    // runs fastest on 32-bit pixels, so the picture is widened first.
    return {picture.revision, imageView(picture).convertToFormat(QImage::Format_RGB32)};
}

const QImage& BackgroundCache::find(const RgbPicture& picture, QSize size, qreal pixelRatio)
{
    for (const Entry& e : m_entries) {
        if (e.picture == &picture && e.revision == picture.revision && e.size == size && e.pixelRatio == pixelRatio)
            return e.image;
    }
    // What was made from an older revision of this picture is never asked for again.
    std::erase_if(m_entries, [&](const Entry& e) { return e.picture == &picture && e.revision != picture.revision; });
    if (m_entries.size() >= kKeptImages)
        m_entries.erase(m_entries.begin());

    const bool widenedAhead = !m_widened.image.isNull() && m_widened.revision == picture.revision &&
                              m_widened.image.size() == QSize(picture.width, picture.height);
    QImage image = widenedAhead ? std::move(m_widened.image) : widenPicture(picture).image;
    m_widened = WidenedPicture();
    const QSize deviceSize(static_cast<int>(std::ceil(size.width() * pixelRatio)),
                           static_cast<int>(std::ceil(size.height() * pixelRatio)));
    if (!size.isEmpty() && deviceSize != image.size())
        image = image.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(size.isEmpty() ? 1.0 : pixelRatio);
    m_entries.push_back({&picture, picture.revision, size, pixelRatio, std::move(image)});
    return m_entries.back().image;
}

const QImage& BackgroundCache::stretched(const RgbPicture& picture, QSize size, qreal pixelRatio)
{
    if (size.isEmpty()) {
        static const QImage nothing;
        return nothing;
    }
    return find(picture, size, pixelRatio);
}

const QImage& BackgroundCache::tile(const RgbPicture& picture)
{
    // A tile keeps the picture's own pixels at every density, so the pattern
    // repeats at the same page size.
    return find(picture, QSize(), 1.0);
}

} // namespace wenlark
