#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "base/RgbPicture.h"

namespace wenlark {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a huge page would mostly hold nothing.
constexpr std::size_t kHugePagesFrom = std::size_t{4} << 20;

} // namespace

void* allocatePixelMemory(std::size_t bytes)
{
    // A buffer that fills most of one huge page takes it whole: the saved
    // background of an 800 x 600 window (1.8 MB) is then read at start-up in
    // one page fault instead of hundreds, each slow on some machines.
    if (bytes > kHugePage / 4 * 3 && bytes <= kHugePage) {
        if (void* memory = nullptr; ::posix_memalign(&memory, kHugePage, kHugePage) == 0) {
            ::madvise(memory, kHugePage, MADV_HUGEPAGE);
            return memory;
        }
    }
    if (bytes >= kHugePagesFrom) {
        // posix_memalign, not aligned_alloc: the size need not be a multiple of the alignment.
        if (void* memory = nullptr; ::posix_memalign(&memory, kHugePage, bytes) == 0) {
            // Only the whole huge pages: the rest is mapped page by page, so
            // the memory counted is what the pixels take. Advice only: without
            // huge pages the memory is mapped as any other.
            ::madvise(memory, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
            return memory;
        }
    }
    if (void* memory = std::malloc(bytes == 0 ? 1 : bytes))
        return memory;
    throw std::bad_alloc();
}

} // namespace wenlark
