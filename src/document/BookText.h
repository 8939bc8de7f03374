#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"

namespace wenlark {

// How a book's bytes are read. A mark decides first; without one, text that
// is entirely valid UTF-8 and not plain ASCII is UTF-8, anything else CP936.
enum class BookEncoding { Utf8WithMark, Utf16LittleEndian, Utf16BigEndian, Utf8, Cp936 };

struct BookText {
    std::vector<std::u16string> lines;
    BookEncoding encoding = BookEncoding::Cp936;
};

// The encoding a mark at the start of `prefix` announces, or Cp936 when there is none.
BookEncoding encodingFromMark(std::string_view prefix);

// Decodes a whole book held in memory. Lines split at CR LF, lone CR and lone
// LF; a final break adds no empty line; the text ends at the first NUL;
// invalid bytes become U+FFFD.
BookText decodeBookBytes(std::string_view bytes);

// Reads and decodes a book file the same way, streaming it in chunks of
// `chunkBytes` so that a large book is never held twice in memory.
// A file that cannot be read gives "Cannot open file "<path>". <reason>".
Status readBookFile(const std::u16string& path, BookText& book, std::size_t chunkBytes = 1 << 20);

} // namespace wenlark
