#include <gtest/gtest.h>

#include "base/Codepage.h"

namespace wenlark {
namespace {

TEST(Codepage, CodesOfCharacters)
{
    // clang-format off
    struct Row {
        char16_t c;
        uint16_t code;
        bool representable;
    } rows[] = {
        {.c = u'a', .code = 0x61, .representable = true},
        {.c = u'一', .code = 0xD2BB, .representable = true},       // its trail byte matters to the heading test
        {.c = u'\u3000', .code = 0xA1A1, .representable = true},  // the ideographic space is two bytes
        {.c = u'\u20AC', .code = 0x80, .representable = true},    // the one single byte above ASCII
        {.c = u'\u0E01', .code = '?', .representable = false},    // Thai is not in GBK
        {.c = u'\xD800', .code = '?', .representable = false},    // a lone surrogate
        {.c = u'?', .code = '?', .representable = true},          // '?' itself is real
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.c));
        EXPECT_EQ(cp936::codeOf(row.c), row.code);
        EXPECT_EQ(cp936::isRepresentable(row.c), row.representable);
    }
}

TEST(Codepage, EncodeAndDecodeRoundTripAndSubstitute)
{
    EXPECT_EQ(cp936::encode(u"一a\u3000"), "\xD2\xBB"
                                           "a"
                                           "\xA1\xA1");
    // A character outside the BMP is one unmappable character, not two.
    EXPECT_EQ(cp936::encode(u"x\U0001F600y"), "x?y");
    EXPECT_EQ(cp936::decode("\xD2\xBB"
                            "a"),
              u"一a");
    // A lead byte followed by a byte that cannot trail it: only the lead is lost.
    EXPECT_EQ(cp936::decode("\x81"
                            "0"),
              u"\uFFFD0");
}

} // namespace
} // namespace wenlark
