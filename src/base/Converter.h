#pragma once

#include <memory>
#include <string>
#include <string_view>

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

// Decodes a whole byte string with a fresh decoder of that name.
std::u16string decodeWith(const char* name, std::string_view bytes);

// An ICU converter whose encoding writes '?' for every character the
// encoding lacks. Throws as openDecoder does.
ConverterPtr openEncoder(const char* name);
// Encodes a text with an encoder from openEncoder, which starts afresh.
std::string encodeWith(UConverter* encoder, std::u16string_view text);

} // namespace wenlark
