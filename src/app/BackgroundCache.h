#pragma once

#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/RgbPicture.h"
#include "style/BackgroundSnapshot.h"

namespace wenlark {

// A picture widened to the 32-bit format that smooth scaling works in, with
// the revision of the pixels it was made from.
struct WidenedPicture {
    uint64_t revision = 0;
    QImage image;
};

// Safe on any thread that owns `picture` for the time of the call.
WidenedPicture widenPicture(const RgbPicture& picture);

// A stretched image made before the window asked for it (from the snapshot an
// earlier start saved): the image of the pixels of `revision` at `size` page
// pixels and `pixelRatio`.
struct ScaledAhead {
    uint64_t revision = 0;
    QSize size;
    qreal pixelRatio = 1.0;
    QImage image;
};

// The snapshot as the image it holds, for the pixels of `revision`.
ScaledAhead scaledAheadFrom(BackgroundSnapshot snapshot, uint64_t revision);

// Names what makes a stretched image in this process: the JPEG decoder's and
// Qt's library files, the processor's vector features and the scaling here.
std::string backgroundSnapshotMaker();

// Where the stretched images of one picture are saved for the next start.
struct SnapshotTarget {
    uint64_t revision = 0; // the picture's pixels, as decoded from `pictureBytes`
    std::u16string path;
    std::shared_ptr<const std::string> pictureBytes;
    std::string maker;
    PictureSummary picture;             // what those pixels are
    std::optional<SnapshotShape> saved; // what the file holds now, if it matches
};

// The background picture scaled to the window once per size, and the tile
// image once per picture, both in the 32-bit format the window draws without
// converting. An entry is known by the picture and its revision, so it
// outlives page turns and repaints that did not rebuild the background, and
// a rebuilt working bitmap is scaled again. The stretched picture is scaled
// to the device pixels of the window's screen, not enlarged from page pixels.
class BackgroundCache {
public:
    // The images kept, newest first, while their pixels fit in this many
    // bytes: full screen and a window at a high density are tens of megabytes
    // each. The image last made is always kept.
    static constexpr std::size_t kDefaultBudgetBytes = std::size_t{48} << 20;

    explicit BackgroundCache(std::size_t budgetBytes = kDefaultBudgetBytes) : m_budgetBytes(budgetBytes) {}
    // Waits for a snapshot being saved.
    ~BackgroundCache();
    BackgroundCache(const BackgroundCache&) = delete;
    BackgroundCache& operator=(const BackgroundCache&) = delete;

    void invalidate();
    // A picture widened ahead (at start-up, by the worker that decoded it):
    // the first image made from those pixels starts from it instead of
    // widening them again; the first image made of anything lets it go.
    void offerWidened(WidenedPicture widened) { m_widened = std::move(widened); }
    // A stretched image made ahead: taken by the first image asked of those
    // pixels at that size and density; the first image made of anything lets it go.
    void offerScaled(ScaledAhead scaled) { m_scaledAhead = std::move(scaled); }
    // From now on each stretched image made of the target's pixels at a
    // size the file does not hold yet is saved there, on another thread.
    void saveSnapshots(SnapshotTarget target) { m_snapshot = std::move(target); }
    // Called with a picture that has no pixels yet (its decoding was
    // deferred) when an image must be made from them; it decodes them.
    void decodeDeferredWith(std::function<void(const RgbPicture&)> decode) { m_decodeDeferred = std::move(decode); }
    // Starts scaling the picture widened ahead for a window of `size` on
    // another thread, while the first page is laid out; the first paint takes
    // the image if it is asked for that size. Does nothing without such a copy.
    void prepareStretched(const RgbPicture& picture, QSize size, qreal pixelRatio);
    // `size` in page pixels; the image has size × pixelRatio device pixels.
    const QImage& stretched(const RgbPicture& picture, QSize size, qreal pixelRatio = 1.0);
    const QImage& tile(const RgbPicture& picture);

private:
    struct Entry {
        const RgbPicture* picture;
        uint64_t revision;
        QSize size; // empty for the tile
        qreal pixelRatio;
        QImage image;
    };
    const QImage& find(const RgbPicture& picture, QSize size, qreal pixelRatio);
    bool widenedAheadIs(const RgbPicture& picture) const;
    // The picture widened ahead if it is `picture`'s pixels; null otherwise.
    // Either way the copy is let go.
    QImage takeWidened(const RgbPicture& picture);
    // Saves `image`, stretched from `picture`, when it is of the snapshot's
    // picture at a shape the file does not hold yet.
    void saveSnapshot(const RgbPicture& picture, const QImage& image, QSize size, qreal pixelRatio);

    std::vector<Entry> m_entries; // oldest first
    std::size_t m_budgetBytes;
    WidenedPicture m_widened;
    Entry m_prepared{}; // what m_preparing makes; its image stays null
    std::future<QImage> m_preparing;
    ScaledAhead m_scaledAhead;
    std::function<void(const RgbPicture&)> m_decodeDeferred;
    SnapshotTarget m_snapshot;
    // One save runs at a time, on its own thread; an image asked for meanwhile
    // waits there, replaced by any later one, so that a window being resized
    // never waits for the disk.
    struct SnapshotSaving {
        std::mutex mutex;
        std::function<void()> waiting; // guarded by mutex
        bool running = false;          // guarded by mutex
    };
    std::shared_ptr<SnapshotSaving> m_saving = std::make_shared<SnapshotSaving>();
    std::future<void> m_saver;
};

} // namespace wenlark
