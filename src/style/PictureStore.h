#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/Colour.h"
#include "base/RgbPicture.h"
#include "base/Status.h"
#include "settings/StyleKeys.h"

namespace wenlark {

// A slot's picture read and decoded ahead of its use, on another thread, with
// the bytes it was decoded from. Its decoding can also be deferred: the
// picture then has its size and revision but no pixels, and the store
// decodes them from the bytes when something first needs them.
struct DecodedPicture {
    int slot = 0;
    std::u16string path;
    std::string bytes;
    RgbPicture picture;
    bool usable = false; // false: nothing to offer (the file was not read or did not decode)
    // The background colour of the pixels, while they are deferred.
    std::optional<Rgb> deferredColour;
};

// Reads `path` for `slot` without decoding it (not usable yet); safe on any thread.
DecodedPicture readPictureAhead(int slot, const std::u16string& path);
// Decodes what readPictureAhead read; safe on any thread.
void decodeAhead(DecodedPicture& ahead);
// Makes what readPictureAhead read usable without decoding it, for pixels
// of `width` × `height` whose background colour is `colour` (known from an
// earlier decoding of the same bytes).
void deferDecoding(DecodedPicture& ahead, int width, int height, Rgb colour);
// Reads `path` and decodes it for `slot`; safe on any thread.
DecodedPicture decodePictureAhead(int slot, const std::u16string& path);

// The slots' pictures at full size, decoded from their files when a slot
// becomes current rather than all twelve at start-up (most sessions use one
// or two slots, and nine of the pictures are 1920 x 1200, 7 MB each). The
// current slot's picture is always held; the others are kept, most recently
// used first, while they fit in the spare budget, and decoded again when they
// are needed after being dropped.
class PictureStore {
public:
    static constexpr std::size_t kDefaultSpareBytes = std::size_t{256} << 20;

    explicit PictureStore(std::size_t spareBytes = kDefaultSpareBytes) : m_spareBytes(spareBytes) {}

    struct Current {
        // Null when the file could not be read: the caller keeps what it has.
        const RgbPicture* picture = nullptr;
        // The failure to report: the read failure, or the decoder's message
        // when `picture` is the grey placeholder that stands in for a file
        // that does not decode. A slot's placeholder is reported once.
        Status problem = Status::success();
    };

    // Makes `slot` current and gives its picture, read and decoded from `path`
    // unless it is held; a picture offered with its decoding deferred is
    // given without pixels (see decodeDeferred). A lent picture of this slot
    // or of the slot current before comes back whole, leaving its bitmap
    // empty: the caller rebuilds the one and lets the other go.
    Current makeCurrent(int slot, const std::u16string& path);

    // A picture decoded ahead for the next makeCurrent: taken there instead of
    // decoding again when it is for the same slot and path and the file still
    // holds the bytes it was decoded from; dropped otherwise.
    void offer(DecodedPicture ahead);

    // A picture already decoded (a chosen background) becomes the slot's.
    void replace(int slot, RgbPicture picture);

    // The current slot's picture moved whole into `bitmap`, the working bitmap
    // of a slot whose brightness leaves it unaltered, so that its pixels are
    // not held twice. The store keeps the file's compressed bytes and, when
    // the picture is asked for again, takes it back from the bitmap (whole on
    // makeCurrent, a copy on unaltered) while the bitmap still has the revision
    // it was given here, else decodes the bytes. False, and nothing moved, when the store could not make the
    // picture again (a picture given by `replace` has no bytes). The bitmap
    // stays where it is while lent, as the state's working bitmaps do.
    bool lend(int slot, RgbPicture& bitmap);

    // Decodes the pixels of a picture whose decoding was deferred: the current
    // slot's picture, or the bitmap it is lent to. They keep their revision, as
    // they are the pixels it named (unless the size given for them was wrong:
    // the picture then becomes the decoded one, revision and all). Does
    // nothing to any other picture.
    void decodeDeferred(const RgbPicture& picture);
    // The background colour of such a picture while it has no pixels; none
    // for any other picture.
    std::optional<Rgb> deferredColour(const RgbPicture& picture) const;

    // Whether the slot's picture is held (also while it is lent).
    bool held(int slot) const;
    // The slot's unaltered picture with its pixels, taken back if it is lent;
    // null if not held.
    const RgbPicture* unaltered(int slot);
    int current() const { return m_current; }
    // The bytes of the held pictures other than the current one.
    std::size_t spareBytesHeld() const;
    // The bytes of every decoded picture the store itself holds, the current
    // one included (a lent picture is the bitmap's).
    std::size_t pictureBytesHeld() const;

private:
    struct Slot {
        RgbPicture picture;
        bool held = false;
        bool undecodable = false; // its placeholder was reported
        uint64_t lastUse = 0;
        std::string bytes;            // the file as read, kept while the slot is current or deferred
        RgbPicture* lentTo = nullptr; // the bitmap the picture is in, if lent
        uint64_t lentRevision = 0;    // the bitmap's revision when it was lent
        struct Deferred {
            uint64_t revision; // of the picture whose pixels are deferred
            Rgb colour;
        };
        std::optional<Deferred> deferred;
    };

    Slot* slotAt(int slot);
    // Whether `picture` is the slot's picture or its lent bitmap, still
    // without the pixels deferred.
    static bool waitsForPixels(const Slot& slot, const RgbPicture& picture);
    void use(Slot& slot);
    enum class Return { Whole, Copy };
    void takeBack(Slot& slot, Return how);
    void dropBeyondBudget();

    std::array<Slot, kStyleCount + 1> m_slots; // 1..kStyleCount
    DecodedPicture m_offered;
    std::size_t m_spareBytes;
    int m_current = 0;
    uint64_t m_clock = 0;
};

// What stands in for a style picture that exists but cannot be decoded, so
// that the program stays usable: plain mid-grey, 800 x 600.
RgbPicture placeholderPicture();

} // namespace wenlark
