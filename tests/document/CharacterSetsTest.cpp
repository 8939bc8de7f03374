#include <gtest/gtest.h>

#include "document/CharacterSets.h"

namespace wenlark {
namespace {

TEST(CharacterSets, SentenceEndIsAByteTest)
{
    // clang-format off
    struct Row {
        char16_t c;
        bool passes;
    } rows[] = {
        {.c = u'。', .passes = true},  {.c = u'，', .passes = true},  {.c = u'"', .passes = true},
        {.c = u'\u2019', .passes = true},
        {.c = u'薄', .passes = true},  // its bytes straddle two characters of the set
        {.c = u'珆', .passes = true},  {.c = u'\u2170', .passes = true},
        {.c = u'章', .passes = false}, {.c = u'a', .passes = false},
        {.c = u'?', .passes = false},  // '?' is not in the set, so unmappable characters never pass
        {.c = u'\u0E01', .passes = false},
        {.c = u' ', .passes = false}, {.c = u'\u3000', .passes = false},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.c));
        EXPECT_EQ(passesSentenceEndTest(row.c), row.passes);
    }
}

TEST(CharacterSets, SizesAndSpaces)
{
    EXPECT_EQ(NoLineStart.size(), 30u);
    EXPECT_EQ(NoLineEnd.size(), 18u);
    EXPECT_EQ(SentenceEnd.size(), 23u);
    EXPECT_TRUE(isNoLineStart(u' '));
    EXPECT_TRUE(isNoLineStart(u'\u3000'));
    EXPECT_EQ(SentenceEnd.find(u' '), std::u16string_view::npos);
    EXPECT_EQ(SentenceEnd.find(u'\u3000'), std::u16string_view::npos);
}

} // namespace
} // namespace wenlark
