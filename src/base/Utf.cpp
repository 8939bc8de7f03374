/*
 * Wraps ICU's UTF-8 conversions and adds the byte checks and small path and number helpers the
 * program shares. Both conversions size their output for the worst case before calling ICU,
 * replace invalid input with U+FFFD, and return an empty string if ICU reports an error.
 * isValidUtf8 is a strict hand-written validator, and isAscii scans in blocks.
 */
#include "base/Utf.h"

#include "base/FileNames.h"

#include <algorithm>

#include <unicode/ustring.h>

namespace wenlark {

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    if (text.empty())
        return out;
    // Three bytes per unit always suffice: a BMP unit takes at most three, a surrogate pair (two
    // units) takes four, and a lone surrogate becomes U+FFFD, also three.
    out.resize(text.size() * 3);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                       reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                       &status);
    // On an ICU error the result is empty rather than partial text.
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
}

std::u16string fromUtf8(std::string_view bytes)
{
    std::u16string out;
    if (bytes.empty())
        return out;
    // One unit per byte suffices: a 2- to 4-byte sequence gives one or two units, and each U+FFFD
    // replaces at least one byte.
    out.resize(bytes.size());
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, bytes.data(),
                         static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
}

bool isValidUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* end = p + bytes.size();
    while (p < end) {
        // Runs of ASCII are the common case even in Chinese text (line breaks, digits).
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const unsigned char lead = *p;
        int trailCount;
        // Narrowed for some leads: E0 needs A0..BF (lower is overlong), ED stops at 9F (higher
        // encodes surrogates), F0 needs at least 90, and F4 stops at 8F (higher exceeds U+10FFFF).
        unsigned char minSecond = 0x80, maxSecond = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trailCount = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trailCount = 2;
            if (lead == 0xE0)
                minSecond = 0xA0; // overlong
            else if (lead == 0xED)
                maxSecond = 0x9F; // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trailCount = 3;
            if (lead == 0xF0)
                minSecond = 0x90;
            else if (lead == 0xF4)
                maxSecond = 0x8F;
        } else {
            // 80..BF are stray trail bytes, C0 and C1 could only start overlong sequences, and
            // F5..FF are never leads.
            return false;
        }
        // end - p counts the lead and what follows it; E4 A0 at the very end gives 2 <= 2 and
        // fails as cut short.
        if (end - p <= trailCount)
            return false;
        if (p[1] < minSecond || p[1] > maxSecond)
            return false;
        // Past the second byte, each trail byte only needs the 10xxxxxx pattern.
        for (int i = 2; i <= trailCount; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += trailCount + 1;
    }
    return true;
}

bool isAscii(std::string_view bytes)
{
    // In blocks without a branch per byte, which the compiler vectorises: the
    // settings file is read whole at every access.
    constexpr std::size_t kBlock = 64;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        const std::size_t n = std::min(left, kBlock);
        unsigned char any = 0;
        // OR-ing the block sets bit 7 of any when any byte has it, so there is one test per 64
        // bytes.
        for (std::size_t i = 0; i < n; ++i)
            any |= p[i];
        if (any >= 0x80)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

std::filesystem::path toPath(std::u16string_view path)
{
    return std::filesystem::path(nativePath(path));
}

std::u16string fromPath(const std::filesystem::path& path)
{
    return fromNativePath(path.native());
}

std::u16string fileNameOf(std::u16string_view path)
{
    // With no "/" the whole path is the name; a path ending in "/" gives "".
    const size_t slash = path.rfind(u'/');
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string decimalText(long long value)
{
    const std::string digits = std::to_string(value);
    // to_string produces only ASCII digits and "-", so widening each char to a char16_t is exact.
    return std::u16string(digits.begin(), digits.end());
}

} // namespace wenlark
