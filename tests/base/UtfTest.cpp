/*
 * Checks two helpers from base/Utf.h with table-driven cases: decimalText, which turns a long long
 * into its UTF-16 digits, and the pair isHighSurrogate and isLowSurrogate. Each row carries a
 * catches text that is streamed into the failure message, so a failing row names itself.
 */
#include "base/Utf.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

namespace wenlark {
namespace {

// The rows cover zero, a leading minus sign and both extremes. INT_MIN is widened to long long
// here. LLONG_MAX needs all 19 digits.
TEST(DecimalText, GivesTheDigitsOfAnyInteger)
{
    struct Case {
        long long value;
        std::u16string text;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.value = 0, .text = u"0", .catches = "zero is one digit, not an empty text"},
        {.value = 7, .text = u"7", .catches = "a single digit"},
        {.value = 27, .text = u"27", .catches = "the last bookmark key's number"},
        {.value = -10, .text = u"-10", .catches = "the lowest brightness keeps its sign"},
        {.value = 3456789, .text = u"3456789", .catches = "a long book's line count"},
        {.value = INT_MIN, .text = u"-2147483648", .catches = "a box may hold any 32-bit number"},
        {.value = LLONG_MAX, .text = u"9223372036854775807", .catches = "the widest value"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(decimalText(c.value), c.text) << c.catches;
}

// The rows sit on both edges of each range (D800–DBFF high, DC00–DFFF low) and on the units just
// outside them.
TEST(Surrogates, TellTheTwoHalvesOfAPairApart)
{
    struct Case {
        char16_t unit;
        bool high;
        bool low;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.unit = 0xD7FF, .high = false, .low = false, .catches = "the last unit below the surrogates"},
        {.unit = 0xD800, .high = true, .low = false, .catches = "the first high half"},
        {.unit = 0xDBFF, .high = true, .low = false, .catches = "the last high half"},
        {.unit = 0xDC00, .high = false, .low = true, .catches = "the first low half"},
        {.unit = 0xDFFF, .high = false, .low = true, .catches = "the last low half"},
        {.unit = 0xE000, .high = false, .low = false, .catches = "the first unit above the surrogates"},
        {.unit = u'书', .high = false, .low = false, .catches = "a Chinese character"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Both predicates are checked for every unit, so a unit claimed by both halves, or by
        // neither when it should be claimed, fails.
        EXPECT_EQ(isHighSurrogate(c.unit), c.high) << c.catches;
        EXPECT_EQ(isLowSurrogate(c.unit), c.low) << c.catches;
    }
}

} // namespace
} // namespace wenlark
