/*
 * Tests how chapter numbers are read in Arabic, full-width and Chinese numerals, and the heading
 * tests built on that. readChapterNumber gives a value and how many characters it used, or
 * nothing. matchHeadingLine decides whether a whole line is a heading and gives its level and
 * number. matchLooseHeadingNumber reads numbers behind a prefix word or before punctuation.
 */
#include "document/ChapterLines.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/Utf.h"
#include "document/ChapterNumber.h"

namespace wenlark {
namespace {

TEST(ChapterNumber, ReadsEveryWayANumberIsWritten)
{
    // length counts only the numeral characters. 587章 gives 3, 两百零一章 gives 4, and 一〇回 gives 10
    // with length 2, leaving 回 for the caller.
    struct Row {
        std::u16string_view text;
        long value;
        std::size_t length;
    };
    // clang-format off
    const Row rows[] = {
        {u"587章", 587, 3},             {u"１２３", 123, 3},          {u"0", 0, 1},
        {u"一", 1, 1},                  {u"十", 10, 1},               {u"十二", 12, 2},
        {u"二十", 20, 2},               {u"一百零一", 101, 4},        {u"两百零一章", 201, 4},
        {u"兩千", 2000, 2},             {u"一千二百三十四", 1234, 7}, {u"三万零五", 30005, 4},
        {u"壹佰", 100, 2},              {u"贰拾叁", 23, 3},           {u"仟", 1000, 1},
        {u"廿三", 23, 2},               {u"卅", 30, 1},               {u"卌一", 41, 2},
        {u"九九", 99, 2},               {u"一○○", 100, 3},            {u"一二零", 120, 3},
        {u"〇〇七", 7, 3},              {u"一〇回", 10, 2},
    };
    // clang-format on
    for (const Row& row : rows) {
        const std::optional<ChapterNumber> number = readChapterNumber(row.text);
        // ASSERT stops the row here, so a missing number never reaches the dereference below.
        ASSERT_TRUE(number.has_value()) << toUtf8(row.text);
        EXPECT_EQ(number->value, row.value) << toUtf8(row.text);
        EXPECT_EQ(number->length, row.length) << toUtf8(row.text);
    }
}

TEST(ChapterNumber, RefusesWhatIsNoNumber)
{
    // A unit alone and text led by 第 are refused, as are nine digits, whether Arabic or Chinese.
    for (const std::u16string_view text : {u"", u"章", u"第一", u"abc", u"123456789", u"九九九九九九九九九"})
        EXPECT_FALSE(readChapterNumber(text).has_value()) << toUtf8(text);
}

TEST(ChapterLines, TellsHeadingsFromLookAlikes)
{
    struct Row {
        std::u16string_view line;
        bool heading;
        ChapterLevel level = ChapterLevel::Chapter;
        // -1 is the number expected for headings that carry none, such as 楔子 or 后记.
        long number = -1;
    };
    // clang-format off
    const Row rows[] = {
        {u"第两百零一章", true, ChapterLevel::Chapter, 201},
        {u"第九九回", true, ChapterLevel::Chapter, 99},
        {u" 第一○○回     題目", true, ChapterLevel::Chapter, 100},
        {u"第廿三章 标题", true, ChapterLevel::Chapter, 23},
        {u"第壹佰章", true, ChapterLevel::Chapter, 100},
        {u"【第12章】", true, ChapterLevel::Chapter, 12},
        {u"【第12章】标题", true, ChapterLevel::Chapter, 12},
        {u"☆、第50章 雪城", true, ChapterLevel::Chapter, 50},
        {u"卷五 魔神", true, ChapterLevel::Volume, 5},
        {u"第一卷 辰星秋归", true, ChapterLevel::Volume, 1},
        {u"番外一", true, ChapterLevel::Matter, 1},
        {u"番外二 人少楼山", true, ChapterLevel::Matter, 2},
        {u"\u3000\u3000楔子", true, ChapterLevel::Matter},
        {u"序章 刀鬼江阁", true, ChapterLevel::Matter},
        {u"后记", true, ChapterLevel::Matter},
        {u"第3节 课间", true, ChapterLevel::Chapter, 3},
        {u"第一封信", false},
        {u"第一部分", false},
        {u"第一节课后", false},
        {u"（第二卷完）", false},
        {u"第二更送到", false},
        {u"第三集合", false},
        {u"第五部队来了", false},
        {u"第二篇幅", false},
        {u"第三回合，他又出手了", false},
        {u"第一节目是舞蹈", false},
        {u"序齒，禮拜猴王。", false},
        {u"前言戲之耳，豈知弄假成真", false},
        {u"卷起袖子", false},
        {u"第一章 这一行太长了这一行太长了这一行太长了这一行太长了这一行太长了这一行太长了这一行太长了这一行太长了这一行太长了这一行太长了", false},
    };
    // clang-format on
    for (const Row& row : rows) {
        const std::optional<HeadingLine> hit = matchHeadingLine(row.line);
        // The look-alikes are a unit that runs on into another word (第一封信, 第一节课后), a closing note
        // in brackets, and an overlong line. Each must return no heading at all.
        ASSERT_EQ(hit.has_value(), row.heading) << toUtf8(row.line);
        if (!hit)
            continue;
        EXPECT_EQ(hit->level, row.level) << toUtf8(row.line);
        EXPECT_EQ(hit->number, row.number) << toUtf8(row.line);
    }
}

TEST(ChapterLines, TheLooseRuleReadsPrefixedAndBareNumbers)
{
    // Prefixes such as 正文 or VIP before 第N章 read, as do a number followed by '.' or '、'. A bare
    // number, a decimal followed by text, and prose with a numeral word read nothing.
    struct Row {
        std::u16string_view line;
        std::optional<long> number;
    };
    // clang-format off
    const Row rows[] = {
        {u"正文 第640章 湖归", 640},
        {u"VIP 第641章：仙刀（求订阅）", 641},
        {u"1100.刀月心", 1100},
        {u"587、标题", 587},
        {u"第五百八十七章", 587},
        {u"587", std::nullopt},
        {u"3.5元一斤", std::nullopt},
        {u"他说了三句话", std::nullopt},
    };
    // clang-format on
    for (const Row& row : rows)
        EXPECT_EQ(matchLooseHeadingNumber(row.line), row.number) << toUtf8(row.line);
}

} // namespace
} // namespace wenlark
