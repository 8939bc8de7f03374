// Any bytes a file name can hold come back unchanged from the program's
// UTF-16 form of them, and the name as shown never holds the stand-ins for
// raw bytes.
#include <cstdlib>
#include <string>

#include "base/FileNames.h"

using namespace wenlark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string path = fromNativePath(bytes);
    if (nativePath(path) != bytes)
        std::abort();
    // A stand-in is an unpaired low surrogate; the second half of a pair is a character.
    const std::u16string shown = displayedFileName(path);
    for (size_t at = 0; at < shown.size(); ++at) {
        const bool paired = at > 0 && shown[at - 1] >= 0xD800 && shown[at - 1] <= 0xDBFF;
        if (shown[at] >= 0xDC80 && shown[at] <= 0xDCFF && !paired)
            std::abort();
    }
    return 0;
}
