/*
 * Opens ICU decoders whose to-Unicode callback writes U+FFFD for each bad sequence. Each decoder
 * is owned by a ConverterPtr, which closes it.
 */
#include "document/Converter.h"

#include <stdexcept>

#include <unicode/ucnv_cb.h>
#include <string>

namespace wenlark {
namespace {

void substituteReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                                    UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR)
        return; // reset, close and clone need nothing
    *status = U_ZERO_ERROR;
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
    ucnv_setToUCallBack(converter.get(), substituteReplacementCharacter, nullptr, nullptr, nullptr, &status);
    return converter;
}

} // namespace wenlark
