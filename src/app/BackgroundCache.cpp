#include "app/BackgroundCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/QtConversions.h"
#include "base/LibraryIdentity.h"
#include "style/Jpeg.h"

namespace wenlark {
namespace {

// A few window sizes of the current background are worth keeping (full
// screen and back), as far as the budget in bytes allows.
constexpr size_t kKeptImages = 3;

QSize deviceSizeOf(QSize size, qreal pixelRatio)
{
    return {static_cast<int>(std::ceil(size.width() * pixelRatio)),
            static_cast<int>(std::ceil(size.height() * pixelRatio))};
}

// `widened` made the image of `size` page pixels at `pixelRatio`; an empty
// size keeps the picture's own pixels (the tile).
QImage scaledForWindow(QImage widened, QSize size, qreal pixelRatio)
{
    const QSize deviceSize = deviceSizeOf(size, pixelRatio);
    if (!size.isEmpty() && deviceSize != widened.size())
        widened = widened.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    widened.setDevicePixelRatio(size.isEmpty() ? 1.0 : pixelRatio);
    return widened;
}

} // namespace

WidenedPicture widenPicture(const RgbPicture& picture)
{
    // Smooth scaling averages over the source pixels (as good as before) and
    // runs fastest on 32-bit pixels, so the picture is widened first, into
    // pixel memory (in huge pages where there are some: 9 MB of fresh memory
    // otherwise costs thousands of page faults).
    if (!picture.hasPixels())
        return {picture.revision, QImage()};
    const qsizetype stride = static_cast<qsizetype>(picture.width) * 4;
    void* memory = allocatePixelMemory(static_cast<std::size_t>(stride) * static_cast<std::size_t>(picture.height));
    QImage widened(static_cast<uchar*>(memory), picture.width, picture.height, stride, QImage::Format_RGB32, std::free,
                   memory);
    // Written pixel by pixel, not through a painter: this runs on the
    // start-up worker before the application object exists.
    const uint8_t* source = picture.pixels.data();
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(widened.scanLine(y));
        for (int x = 0; x < picture.width; ++x, source += 3)
            row[x] = qRgb(source[0], source[1], source[2]);
    }
    return {picture.revision, std::move(widened)};
}

ScaledAhead scaledAheadFrom(BackgroundSnapshot snapshot, uint64_t revision)
{
    const SnapshotShape& shape = snapshot.shape;
    // The image takes the file's bytes as they are, rather than a copy.
    auto* pixels = new PixelBuffer(std::move(snapshot.pixels));
    QImage image(
        pixels->data(), shape.deviceWidth, shape.deviceHeight, static_cast<qsizetype>(shape.deviceWidth) * 4,
        QImage::Format_RGB32, [](void* held) { delete static_cast<PixelBuffer*>(held); }, pixels);
    const qreal pixelRatio = shape.ratioThousandths / 1000.0;
    image.setDevicePixelRatio(pixelRatio);
    return {revision, QSize(shape.pageWidth, shape.pageHeight), pixelRatio, std::move(image)};
}

std::string backgroundSnapshotMaker()
{
    // Counts the changes to how a picture is widened and scaled here, and to
    // what a snapshot says of the picture (its size and background colour).
    constexpr int kScalingRevision = 1;
    return "scaling " + std::to_string(kScalingRevision) + "\n" + jpegDecoderIdentity() + "\n" +
           libraryFileIdentity(reinterpret_cast<const void*>(&QImage::trueMatrix)) + "\n" + vectorFeatures();
}

BackgroundCache::~BackgroundCache()
{
    if (m_saver.valid())
        m_saver.get();
}

void BackgroundCache::saveSnapshot(const RgbPicture& picture, const QImage& image, QSize size, qreal pixelRatio)
{
    if (size.isEmpty() || !m_snapshot.pictureBytes || picture.revision != m_snapshot.revision)
        return; // a tile, or another picture than the one the file is for
    const int ratioThousandths = static_cast<int>(std::lround(pixelRatio * 1000));
    const SnapshotShape shape{size.width(), size.height(), ratioThousandths, image.width(), image.height()};
    if (m_snapshot.saved == shape || ratioThousandths / 1000.0 != pixelRatio ||
        image.format() != QImage::Format_RGB32 || image.bytesPerLine() != static_cast<qsizetype>(image.width()) * 4)
        return;
    m_snapshot.saved = shape;
    // The job holds a shared copy of the image and of the picture's bytes; neither changes.
    std::function<void()> save = [target = m_snapshot, shape, image] {
        const std::string_view pixels(reinterpret_cast<const char*>(image.constBits()),
                                      static_cast<std::size_t>(image.sizeInBytes()));
        // A snapshot that cannot be saved only costs the next start its scaling.
        (void)writeBackgroundSnapshot(target.path, *target.pictureBytes, target.maker, target.picture, shape, pixels);
    };
    {
        const std::lock_guard lock(m_saving->mutex);
        if (m_saving->running) {
            m_saving->waiting = std::move(save);
            return;
        }
        m_saving->running = true;
    }
    if (m_saver.valid())
        m_saver.get(); // it has ended: it cleared `running` last
    m_saver = std::async(std::launch::async, [saving = m_saving, save = std::move(save)]() mutable {
        while (save) {
            save();
            const std::lock_guard lock(saving->mutex);
            save = std::exchange(saving->waiting, nullptr);
            saving->running = static_cast<bool>(save);
        }
    });
}

void BackgroundCache::invalidate()
{
    m_entries.clear();
    if (m_preparing.valid())
        m_preparing.get();
}

bool BackgroundCache::widenedAheadIs(const RgbPicture& picture) const
{
    return !m_widened.image.isNull() && m_widened.revision == picture.revision &&
           m_widened.image.size() == QSize(picture.width, picture.height);
}

QImage BackgroundCache::takeWidened(const RgbPicture& picture)
{
    QImage image = widenedAheadIs(picture) ? std::move(m_widened.image) : QImage();
    m_widened = WidenedPicture();
    return image;
}

void BackgroundCache::prepareStretched(const RgbPicture& picture, QSize size, qreal pixelRatio)
{
    if (size.isEmpty() || !widenedAheadIs(picture) || m_preparing.valid())
        return;
    // The job reads a shared copy and writes its own image; the widened copy
    // stays here too, for a first paint at another size (the window manager
    // may frame the window in between).
    m_prepared = {&picture, picture.revision, size, pixelRatio, {}};
    m_preparing = std::async(std::launch::async, [widened = m_widened.image, size, pixelRatio] {
        return scaledForWindow(widened, size, pixelRatio);
    });
}

const QImage& BackgroundCache::find(const RgbPicture& picture, QSize size, qreal pixelRatio)
{
    for (const Entry& e : m_entries) {
        if (e.picture == &picture && e.revision == picture.revision && e.size == size && e.pixelRatio == pixelRatio) {
            // The size shown last is the one the next start is likeliest to have.
            saveSnapshot(picture, e.image, size, pixelRatio);
            return e.image;
        }
    }
    // What was made from an older revision of this picture is never asked for again.
    std::erase_if(m_entries, [&](const Entry& e) { return e.picture == &picture && e.revision != picture.revision; });
    // Room is made before the new image, so that a resize never holds more than the budget.
    const QSize newSize = size.isEmpty() ? QSize(picture.width, picture.height) : deviceSizeOf(size, pixelRatio);
    std::size_t bytes = static_cast<std::size_t>(newSize.width()) * static_cast<std::size_t>(newSize.height()) * 4;
    for (const Entry& e : m_entries)
        bytes += static_cast<std::size_t>(e.image.sizeInBytes());
    while (!m_entries.empty() && (m_entries.size() >= kKeptImages || bytes > m_budgetBytes)) {
        bytes -= static_cast<std::size_t>(m_entries.front().image.sizeInBytes());
        m_entries.erase(m_entries.begin());
    }

    QImage image;
    if (m_preparing.valid()) {
        QImage prepared = m_preparing.get();
        const Entry& p = m_prepared;
        if (p.picture == &picture && p.revision == picture.revision && p.size == size && p.pixelRatio == pixelRatio)
            image = std::move(prepared);
    }
    const ScaledAhead& ahead = m_scaledAhead;
    if (image.isNull() && !ahead.image.isNull() && !size.isEmpty() && ahead.revision == picture.revision &&
        ahead.size == size && ahead.pixelRatio == pixelRatio)
        image = std::move(m_scaledAhead.image);
    m_scaledAhead = ScaledAhead();
    if (image.isNull()) {
        if (!picture.hasPixels() && m_decodeDeferred)
            m_decodeDeferred(picture);
        QImage widened = takeWidened(picture);
        image = scaledForWindow(widened.isNull() ? widenPicture(picture).image : std::move(widened), size, pixelRatio);
    }
    m_widened = WidenedPicture();
    m_entries.push_back({&picture, picture.revision, size, pixelRatio, std::move(image)});
    saveSnapshot(picture, m_entries.back().image, size, pixelRatio);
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
