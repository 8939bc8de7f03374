#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wenlark {

// The program's legacy code page: Windows CP936 (GBK), through ICU's
// "windows-936". Books without a byte-order mark are read in it, and several
// text rules (sentence ends, heading punctuation, heading width) test the
// bytes a character takes in it.
namespace cp936 {

// Characters the code page cannot represent are written as this byte.
constexpr char kUnmappable = '?';

std::u16string decode(std::string_view bytes); // invalid bytes become U+FFFD
std::string encode(std::u16string_view text);  // unmappable characters become '?'

// The bytes of one UTF-16 code unit: a value below 0x100 is one byte, a larger
// value is lead << 8 | trail. A code unit the code page cannot represent (a
// lone surrogate included) gives the code of '?'.
uint16_t codeOf(char16_t c);
bool isRepresentable(char16_t c);

// Whether the bytes of `c` occur anywhere in the bytes of `set`, both in CP936.
// This is deliberately a byte test: with GBK it also accepts characters whose
// two bytes straddle two neighbouring characters of the set.
bool bytesOccurIn(char16_t c, std::string_view setBytes);

} // namespace cp936
} // namespace wenlark
