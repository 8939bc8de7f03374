#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/ucnv.h>

namespace wenlark {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// An ICU converter whose decoding turns every invalid or unassigned byte
// sequence into U+FFFD (ICU would otherwise give U+001A for some of them).
// Throws only when ICU lacks the converter, which is a broken installation.
ConverterPtr openDecoder(const char* name);

// Decodes `bytes` with an open decoder through `buffer`, handing each piece of
// text to `take(units, count)`; `last` ends the text (a cut-off sequence
// becomes U+FFFD). Stops early once `take` returns false.
template <class Take>
void decodePieces(UConverter* decoder, std::string_view bytes, bool last, std::vector<char16_t>& buffer, Take&& take)
{
    const char* source = bytes.data();
    const char* const sourceEnd = source + bytes.size();
    UErrorCode status;
    do {
        status = U_ZERO_ERROR;
        UChar* target = reinterpret_cast<UChar*>(buffer.data());
        UChar* const targetStart = target;
        ucnv_toUnicode(decoder, &target, targetStart + buffer.size(), &source, sourceEnd, nullptr, last, &status);
        if (!take(reinterpret_cast<const char16_t*>(targetStart), static_cast<std::size_t>(target - targetStart)))
            return;
    } while (status == U_BUFFER_OVERFLOW_ERROR);
}

// Decodes a whole byte string with a fresh decoder of that name.
std::u16string decodeWith(const char* name, std::string_view bytes);

// An ICU converter whose encoding writes '?' for every character the
// encoding lacks. Throws as openDecoder does.
ConverterPtr openEncoder(const char* name);
// Encodes a text with an encoder from openEncoder, which starts afresh.
std::string encodeWith(UConverter* encoder, std::u16string_view text);

} // namespace wenlark
