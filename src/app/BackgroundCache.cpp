#include "app/BackgroundCache.h"

#include <algorithm>

#include "app/QtConversions.h"

namespace wenlark {
namespace {

// A few window sizes of the current background are worth keeping (full
// screen and back); each is 4 bytes a pixel.
constexpr size_t kKeptImages = 3;

} // namespace

const QImage& BackgroundCache::find(const RgbPicture& picture, QSize size)
{
    for (const Entry& e : m_entries) {
        if (e.picture == &picture && e.revision == picture.revision && e.size == size)
            return e.image;
    }
    // What was made from an older revision of this picture is never asked for again.
    std::erase_if(m_entries, [&](const Entry& e) { return e.picture == &picture && e.revision != picture.revision; });
    if (m_entries.size() >= kKeptImages)
        m_entries.erase(m_entries.begin());

    // Smooth scaling averages over the source pixels (as good as before) and
    // runs fastest on 32-bit pixels, so the picture is widened first.
    QImage image = imageView(picture).convertToFormat(QImage::Format_RGB32);
    if (!size.isEmpty() && size != image.size())
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_entries.push_back({&picture, picture.revision, size, std::move(image)});
    return m_entries.back().image;
}

const QImage& BackgroundCache::stretched(const RgbPicture& picture, QSize size)
{
    if (size.isEmpty()) {
        static const QImage nothing;
        return nothing;
    }
    return find(picture, size);
}

const QImage& BackgroundCache::tile(const RgbPicture& picture)
{
    return find(picture, QSize());
}

} // namespace wenlark
