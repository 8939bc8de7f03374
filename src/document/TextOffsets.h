#pragma once

#include <cstddef>
#include <string_view>

#include "base/TextEncoding.h"

namespace wenlark {

// A place in a book's lines: the line and the UTF-16 code unit in it.
struct TextPosition {
    int line = 0;
    int unit = 0;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// Where a place in the lines a book's bytes give in `encoding` lies in those
// bytes: the offset of the bytes that made its code unit. Lines break where
// the book decoding breaks them (CR LF, CR, LF); a place past the end of its
// line or of the book gives the end of that line or of the bytes.
std::size_t byteOffsetOf(std::string_view bytes, TextEncoding encoding, TextPosition position);

// The place in the lines the same bytes give in `encoding` whose code unit
// is made from the byte at `offset` (the first unit of a pair); an offset in
// a line break gives the start of the next line.
TextPosition positionAt(std::string_view bytes, TextEncoding encoding, std::size_t offset);

} // namespace wenlark
