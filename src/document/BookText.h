#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"
#include "base/TextEncoding.h"

namespace wenlark {

struct BookText {
    std::vector<std::u16string> lines;
    TextEncoding encoding = TextEncoding::Cp936;
    // The size of the file read, as the open file gave it.
    std::uint64_t fileBytes = 0;
};

// Decodes a whole book held in memory, in the encoding detectTextEncoding
// decides. Lines split at CR LF, lone CR and lone LF; a final break adds no
// empty line; the text ends at the first NUL; invalid bytes become U+FFFD.
BookText decodeBookBytes(std::string_view bytes);

// Reads and decodes a book file the same way, streaming it in chunks of
// `chunkBytes` so that a large book is never held twice in memory. A CP936 or
// UTF-8 file of `splitFromBytes` or more is decoded in two halves at once.
// A file that cannot be read gives "Cannot open file "<path>". <reason>", and
// so does anything that is not a regular file: a folder, a FIFO or a device is
// refused before a read could block on it or never end.
Status readBookFile(const std::u16string& path, BookText& book, std::size_t chunkBytes = 1 << 20,
                    std::size_t splitFromBytes = 8 << 20);

} // namespace wenlark
