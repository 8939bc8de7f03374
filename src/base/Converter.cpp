/*
 * Opens ICU converters set up for the program's substitutions and converts whole strings through
 * them. openEncoder is openDecoder plus a '?' substitution. decodeWith opens a fresh decoder on
 * each call, while encodeWith reuses the caller's encoder after resetting it. A failed conversion
 * yields an empty string, not a partial one.
 */
#include "base/Converter.h"

#include <stdexcept>

#include <string>
#include <unicode/ucnv_cb.h>

namespace wenlark {
namespace {

void substituteReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                                    UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR)
        return; // reset, close and clone need nothing
    *status = U_ZERO_ERROR;
    // Clearing the status marks the bad bytes as handled, so conversion goes on after the written
    // U+FFFD.
    const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

} // namespace

ConverterPtr openDecoder(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(name, &status));
    if (U_FAILURE(status) || !converter)
        throw std::runtime_error(std::string("ICU has no converter ") + name);
    status = U_ZERO_ERROR;
    // The callback is installed on the converter itself, so every later toUnicode through it,
    // decodePieces included, substitutes U+FFFD.
    ucnv_setToUCallBack(converter.get(), substituteReplacementCharacter, nullptr, nullptr, nullptr, &status);
    return converter;
}

std::u16string decodeWith(const char* name, std::string_view bytes)
{
    std::u16string out;
    if (bytes.empty())
        return out;
    ConverterPtr converter = openDecoder(name);
    // None of the encodings read here gives more UTF-16 units than bytes, but
    // a cut-off sequence at the end adds one U+FFFD.
    out.resize(bytes.size() + 2);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                      bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
}

ConverterPtr openEncoder(const char* name)
{
    ConverterPtr converter = openDecoder(name);
    UErrorCode status = U_ZERO_ERROR;
    // The substitution applies to the fromUnicode direction only, so decoding through the same
    // converter still gives U+FFFD.
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    return converter;
}

std::string encodeWith(UConverter* encoder, std::u16string_view text)
{
    std::string out;
    if (text.empty())
        return out;
    // Clears what an earlier call left in the encoder, such as a held lead surrogate.
    ucnv_resetFromUnicode(encoder);
    // Four bytes per code unit is the most any of the encodings needs.
    out.resize(text.size() * 4);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_fromUChars(encoder, out.data(), static_cast<int32_t>(out.size()),
                        reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
}

} // namespace wenlark
