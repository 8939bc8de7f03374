/*
 * Maps UTF-16 text to CP936 bytes through a table built once, on first use, from a single bulk ICU
 * conversion of every BMP code unit. The table holds one code per unit: one byte below 0x100, two
 * bytes as lead << 8 | trail, or kUnset when CP936 has no code for it. encode, codeOf,
 * isRepresentable and bytesOccurIn all read that table, and decoding goes to decodeWith instead.
 */
#include "base/Codepage.h"
#include "base/Converter.h"
#include "base/Utf.h"

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <unicode/ucnv.h>

namespace wenlark::cp936 {
namespace {

constexpr uint16_t kUnset = 0xFFFF;


// The "?" substitution makes every unit that cannot be encoded come out as '?' in the bulk
// conversion, and codeTable then drops those entries.
ConverterPtr openEncoder()
{
    ConverterPtr converter = openDecoder("windows-936");
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    return converter;
}

// The code of every BMP code unit, worked out once with one bulk conversion.
const std::array<uint16_t, 0x10000>& codeTable()
{
    // The table is built on the first call only; the language runs this initializer once, even
    // when several threads call at the same time.
    static const auto table = [] {
        auto codes = std::make_unique<std::array<uint16_t, 0x10000>>();
        codes->fill(kUnset);
        std::u16string all;
        // Surrogates are skipped because a lone one cannot be converted, and unit 0 is set
        // directly after the loop.
        for (uint32_t c = 1; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            all.push_back(static_cast<char16_t>(c));
        }
        ConverterPtr converter = openEncoder();
        std::vector<char> out(all.size() * 4);
        std::vector<int32_t> offsets(out.size());
        char* target = out.data();
        const UChar* source = reinterpret_cast<const UChar*>(all.data());
        UErrorCode status = U_ZERO_ERROR;
        // offsets[i] is the index in `all` of the unit that produced output byte i, so each byte
        // can be credited to its own unit.
        ucnv_fromUnicode(converter.get(), &target, out.data() + out.size(), &source, source + all.size(),
                         offsets.data(), true, &status);
        std::array<uint8_t, 0x10000> lengths{};
        const size_t produced = static_cast<size_t>(target - out.data());
        for (size_t i = 0; i < produced; ++i) {
            const char16_t unit = all[static_cast<size_t>(offsets[i])];
            uint16_t& code = (*codes)[unit];
            const auto byte = static_cast<uint8_t>(out[i]);
            // A unit's first byte stands alone, and a second byte shifts it up: bytes 0xB0 then
            // 0xA1 give 0xB0A1.
            code = lengths[unit]++ == 0 ? byte : static_cast<uint16_t>((code << 8) | byte);
        }
        (*codes)[0] = 0;
        for (uint32_t c = 1; c < 0x10000; ++c) {
            uint16_t& code = (*codes)[c];
            // Only '?' itself legitimately encodes to '?'; anything else that did was substituted.
            if (code == kUnset || (code == '?' && c != u'?'))
                code = kUnset;
        }
        return codes;
    }();
    return *table;
}

} // namespace

std::u16string decode(std::string_view bytes)
{
    return decodeWith("windows-936", bytes);
}

std::string encode(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A lone surrogate is not caught here and stays kUnset in the table, so codeOf gives
        // kUnmappable for it too.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            ++i; // a character outside the BMP is one unmappable character
            out.push_back(kUnmappable);
            continue;
        }
        const uint16_t code = codeOf(c);
        // A code above 0xFF is two bytes, written lead byte first.
        if (code > 0xFF)
            out.push_back(static_cast<char>(code >> 8));
        out.push_back(static_cast<char>(code & 0xFF));
    }
    return out;
}

uint16_t codeOf(char16_t c)
{
    const uint16_t code = codeTable()[c];
    return code == kUnset ? static_cast<uint16_t>(kUnmappable) : code;
}

bool isRepresentable(char16_t c)
{
    return codeTable()[c] != kUnset;
}

bool bytesOccurIn(char16_t c, std::string_view setBytes)
{
    const uint16_t code = codeOf(c);
    char bytes[2];
    size_t length = 0;
    if (code > 0xFF)
        bytes[length++] = static_cast<char>(code >> 8);
    bytes[length++] = static_cast<char>(code & 0xFF);
    // This matches the character's whole byte sequence anywhere in setBytes, not only at character
    // boundaries.
    return setBytes.find(std::string_view(bytes, length)) != std::string_view::npos;
}

} // namespace wenlark::cp936
