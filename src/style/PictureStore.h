#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/RgbPicture.h"
#include "base/Status.h"
#include "settings/StyleKeys.h"

namespace wenlark {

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
    // unless it is held.
    Current makeCurrent(int slot, const std::u16string& path);

    // A picture already decoded (a chosen background) becomes the slot's.
    void replace(int slot, RgbPicture picture);

    // The slot's picture if it is held, else null.
    const RgbPicture* held(int slot) const;
    int current() const { return m_current; }
    // The bytes of the held pictures other than the current one.
    std::size_t spareBytesHeld() const;

private:
    struct Slot {
        RgbPicture picture;
        bool held = false;
        bool undecodable = false; // its placeholder was reported
        uint64_t lastUse = 0;
    };

    Slot* slotAt(int slot);
    void use(Slot& slot);
    void dropBeyondBudget();

    std::array<Slot, kStyleCount + 1> m_slots; // 1..kStyleCount
    std::size_t m_spareBytes;
    int m_current = 0;
    uint64_t m_clock = 0;
};

// What stands in for a style picture that exists but cannot be decoded, so
// that the program stays usable: plain mid-grey, 800 x 600.
RgbPicture placeholderPicture();

} // namespace wenlark
