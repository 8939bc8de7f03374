#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace wenlark {

// Conversions between the UTF-16 strings the program works in and the UTF-8
// of file names and settings text. Invalid input becomes U+FFFD.
std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view bytes);

// Whether the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool isValidUtf8(std::string_view bytes);
// Whether every byte is below 0x80, where CP936 and UTF-8 read the same.
bool isAscii(std::string_view bytes);

// A path for the file system and back, with the bytes of a name that is not
// UTF-8 kept as they are (see FileNames.h).
std::filesystem::path toPath(std::u16string_view path);
std::u16string fromPath(const std::filesystem::path& path);

// An integer in decimal digits, led by "-" when negative, as boxes, settings
// keys and notes show numbers.
std::u16string decimalText(long long value);

// The two halves of a UTF-16 surrogate pair.
constexpr bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The text after the last "/", as a book's file name is taken from its path.
std::u16string fileNameOf(std::u16string_view path);

} // namespace wenlark
