#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace wenlark {

// Memory for pixels, freed with std::free. A buffer of a few megabytes is
// asked for in huge pages where the system gives them: a picture's millions of
// bytes are then mapped in a handful of page faults instead of thousands, which
// a start feels on machines where each fault is slow.
void* allocatePixelMemory(std::size_t bytes);

// Leaves new elements uninitialised: a 1920 x 1200 picture is about to be
// overwritten whole by the decoder or the brightness pass, and zero-filling
// its 7 MB first would be one more pass over memory for nothing.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    T* allocate(std::size_t count) { return static_cast<T*>(allocatePixelMemory(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t) noexcept { std::free(memory); }
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* place) noexcept
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

using PixelBuffer = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

// A decoded picture or working bitmap: rows of 3-byte RGB pixels, top row first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    PixelBuffer pixels; // width * height * 3 bytes
    // Names the pixels: changed by whoever rebuilds them in place, so that
    // what was made from the picture (a scaled copy) is made again, and kept
    // when the picture is moved or copied whole, so that what was made from
    // those pixels (widened ahead at start-up) is found again; see nextPictureRevision.
    uint64_t revision = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    // False also for a picture whose pixels are not decoded yet: its size and
    // revision are known before them (see PictureStore).
    bool hasPixels() const
    {
        return !empty() && pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    }
};

// A number no picture has had before in this process.
inline uint64_t nextPictureRevision()
{
    // Pictures are also decoded ahead on worker threads at start-up.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

} // namespace wenlark
