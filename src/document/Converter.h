#pragma once

#include <memory>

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

} // namespace wenlark
