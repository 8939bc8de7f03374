/*
 * Tests a reader's chapter choices: a heading rule, plus lines marked as chapters (yes) or not
 * chapters (no). They are written to settings, read back, and applied by findChapters. Marks pair
 * a 0-based line with a second value and are stored as comma-separated items of a 1-based line and
 * four hex digits. chapterChoiceEdits turns choices into edits for one book's section, and
 * readChapterChoices reads them back. findChapters joins the rule with the marks, which win only
 * while their lines keep the text they had when marked.
 */
#include "document/ChapterChoices.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

// Three chapters, the second a line that reads as a heading only to a reader's rule.
std::vector<std::u16string> smallBook()
{
    std::vector<std::u16string> lines;
    for (const std::u16string_view heading : {u"第1章 甲", u"Chapter 2 乙", u"第3章 丙"}) {
        lines.emplace_back(heading);
        lines.emplace_back();
        for (int i = 0; i < 5; ++i)
            lines.emplace_back(u"\u3000\u3000他们走了很久，天色渐渐暗了下来，山路也越来越难走，谁也不说话。");
    }
    return lines;
}

std::vector<int> entryLines(const ChapterList& list)
{
    std::vector<int> lines;
    for (const ChapterEntry& entry : list.entries)
        lines.push_back(entry.line);
    return lines;
}

TEST(ChapterChoices, MarksReadBackAsWrittenAndSkipWhatIsNoMark)
{
    const std::vector<ChapterMark> marks{{0, 0x00ff}, {586, 0xabcd}, {12, 0}};
    // Lines are written 1-based and the second value as four lowercase hex digits, with zero
    // padded too.
    EXPECT_EQ(formatChapterMarks(marks), u"1:00ff,587:abcd,13:0000");
    EXPECT_EQ(parseChapterMarks(formatChapterMarks(marks)), marks);
    EXPECT_EQ(parseChapterMarks(u"0:1234,x:12,5:12345,7:zz00,, 9:ABCD ,12"), (std::vector<ChapterMark>{{8, 0xabcd}}));

    // The newest marks are kept when they would not all fit in one value.
    std::vector<ChapterMark> many;
    // 400 marks at six-digit lines overflow ChapterChoiceValueLimit. Keeping the last mark shows
    // the oldest are dropped first.
    for (int line = 0; line < 400; ++line)
        many.push_back({100000 + line, 0x1234});
    const std::u16string text = formatChapterMarks(many);
    EXPECT_LE(text.size(), ChapterChoiceValueLimit);
    const std::vector<ChapterMark> kept = parseChapterMarks(text);
    ASSERT_FALSE(kept.empty());
    EXPECT_LT(kept.size(), many.size());
    EXPECT_EQ(kept.back(), many.back());
}

TEST(ChapterChoices, TheRuleAndTheMarksSurviveTheSettingsFile)
{
    test::TempDir dir;
    IniFile settings(fromUtf8(dir.folder() + "Wenlark.ini"));
    const std::vector<std::u16string> lines = smallBook();
    ChapterChoices choices;
    // The rule keeps its surrounding spaces; the round trip must return it unchanged.
    choices.rule = u" ^第\\d+章 ";
    markChapterLine(choices, lines, 7, true);
    markChapterLine(choices, lines, 0, false);
    markChapterLine(choices, lines, 0, true); // the newer mark replaces the older
    ASSERT_TRUE(settings.apply(chapterChoiceEdits(u"book.txt", choices)).ok());
    EXPECT_EQ(readChapterChoices(settings, u"book.txt"), choices);
    EXPECT_TRUE(choices.no.empty());

    // The built-in rule and no marks leave no keys behind.
    ASSERT_TRUE(settings.apply(chapterChoiceEdits(u"book.txt", ChapterChoices{})).ok());
    // readString's fallback shows that each key was removed, not left empty.
    for (const std::u16string_view key : {TocRuleKey, TocYesKey, TocNoKey})
        EXPECT_EQ(settings.readString(u"book.txt", key, u"absent"), u"absent");
}

TEST(ChapterChoices, TheRulePicksTheLines)
{
    const std::vector<std::u16string> lines = smallBook();
    struct Row {
        std::u16string rule;
        std::vector<int> lines;
    };
    // Empty and @builtin pick the two 第N章 headings, and @english picks the Chapter line. @numbered
    // and @none pick nothing here. A custom expression picks all three. A broken expression falls
    // back to the built-in rule.
    const Row rows[] = {
        {u"", {0, 14}},     {u"@builtin", {0, 14}}, {u"@english", {7}},
        {u"@numbered", {}}, {u"@none", {}},         {u"^第\\d+章|^Chapter ", {0, 7, 14}},
        {u"([", {0, 14}}, // not an expression: the built-in rule
    };
    for (const Row& row : rows) {
        ChapterChoices choices;
        choices.rule = row.rule;
        EXPECT_EQ(entryLines(findChapters(lines, choices)), row.lines) << toUtf8(row.rule);
    }
    // An expression that backtracks without end gives up on the line instead of hanging.
    std::vector<std::u16string> trap(50, std::u16string(150, u'a') + u"!");
    trap.push_back(u"aaa");
    ChapterChoices endless;
    endless.rule = u"^(a+)+$";
    EXPECT_EQ(entryLines(findChapters(trap, endless)), (std::vector<int>{50}));

    EXPECT_TRUE(isUsableChapterRule(u"@english"));
    EXPECT_TRUE(isUsableChapterRule(u"^第.+章"));
    EXPECT_FALSE(isUsableChapterRule(u"(["));
}

TEST(ChapterChoices, TheReaderMarksWinWhileTheirLinesStayTheSame)
{
    std::vector<std::u16string> lines = smallBook();
    ChapterChoices choices;
    markChapterLine(choices, lines, 7, true);
    markChapterLine(choices, lines, 14, false);
    const ChapterList list = findChapters(lines, choices);
    EXPECT_EQ(entryLines(list), (std::vector<int>{0, 7}));
    EXPECT_EQ(list.entries[1].number, 2);

    // Editing both marked lines voids their marks, and the built-in result 0 and 14 returns.
    lines[7] = u"Chapter 2 乙改";
    lines[14] = u"第3章 丙改";
    EXPECT_EQ(entryLines(findChapters(lines, choices)), (std::vector<int>{0, 14}));

    // Marks beyond the end of a shorter book are ignored.
    choices.yes.push_back({500, 0});
    EXPECT_EQ(entryLines(findChapters(std::span(lines).first(3), choices)), (std::vector<int>{0}));
}

} // namespace
} // namespace wenlark
