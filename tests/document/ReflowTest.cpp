#include "document/Reflow.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace wenlark {
namespace {

constexpr std::u16string_view kIndent = u"\u3000\u3000";

// A line of `length` ideographs that neither end a sentence nor start a paragraph.
std::u16string filler(int length, char16_t fill = u'字')
{
    return std::u16string(static_cast<size_t>(length), fill);
}

// A title line followed by `count` lines of each given length.
TextLines textOfLengths(std::vector<std::pair<int, int>> lengthsAndCounts, std::u16string title = u"书名")
{
    TextLines lines{std::move(title)};
    for (const auto& [length, count] : lengthsAndCounts) {
        for (int i = 0; i < count; ++i)
            lines.push_back(filler(length));
    }
    return lines;
}

std::u16string indented(std::u16string_view text)
{
    return std::u16string(kIndent) + std::u16string(text);
}

struct JudgementCase {
    const char* name;
    TextLines lines;
    WrapJudgement expected;
};

TEST(ReflowJudgement, TableOfLengthDistributions)
{
    const std::u16string longTitle = filler(150);
    // clang-format off
    const JudgementCase cases[] = {
        // Indexes 0..99: one line short of the minimum.
        {.name = "100 lines are never reflowed",
         .lines = textOfLengths({{30, 99}}),
         .expected = {30, 18, 36, 99, 0, 0, WrapVerdict::TooFewLines}},
        // The regular case: every line at m, band 0.6m..1.2m.
        {.name = "101 lines of 30 characters",
         .lines = textOfLengths({{30, 100}}),
         .expected = {30, 18, 36, 100, 0, 0, WrapVerdict::HardWrapped}},
        // n div 20 = 5; six long lines (one of 150, counted as 99) are too many.
        {.name = "six long lines in 101",
         .lines = textOfLengths({{30, 94}, {80, 5}, {150, 1}}),
         .expected = {30, 18, 36, 94, 0, 6, WrapVerdict::TooManyLongLines}},
        // Five long lines are allowed; the long title must not be counted as a sixth.
        {.name = "five long lines and a long title",
         .lines = textOfLengths({{30, 95}, {80, 5}}, longTitle),
         .expected = {30, 18, 36, 95, 0, 5, WrapVerdict::HardWrapped}},
        // No length 9..99 twice: m stays 21; the 48 lines of 3 never qualify as m.
        {.name = "no repeated length keeps m at 21",
         .lines =
             [] {
                 TextLines lines = textOfLengths({{3, 48}});
                 for (int length = 9; length <= 60; ++length)
                     lines.push_back(filler(length));
                 return lines;
             }(),
         .expected = {21, 12, 25, 14, 51, 0, WrapVerdict::Irregular}},
        // A tie between 20 and 30 keeps the shorter length.
        {.name = "equal counts keep the shorter length",
         .lines = textOfLengths({{30, 50}, {20, 50}}),
         .expected = {20, 12, 24, 50, 50, 0, WrapVerdict::HardWrapped}},
        // Both bounds round down; the lower one never falls below 9.
        {.name = "band for m 15",
         .lines = textOfLengths({{15, 100}}),
         .expected = {15, 9, 18, 100, 0, 0, WrapVerdict::HardWrapped}},
        {.name = "band for m 25",
         .lines = textOfLengths({{25, 100}}),
         .expected = {25, 15, 30, 100, 0, 0, WrapVerdict::HardWrapped}},
        // 3B < n, but nothing competes: counts of 10 are not more than 30 div 3.
        {.name = "B >= 2R alone decides",
         .lines =
             textOfLengths({{30, 30}, {40, 10}, {45, 10}, {50, 10}, {55, 10}, {60, 10}, {65, 10}, {70, 10}}),
         .expected = {30, 18, 36, 30, 0, 0, WrapVerdict::HardWrapped}},
        // B = 2R exactly, 3B < n.
        {.name = "B equal to 2R still reflows",
         .lines = textOfLengths({{30, 40}, {60, 20}, {3, 60}}),
         .expected = {30, 18, 36, 40, 20, 0, WrapVerdict::HardWrapped}},
        {.name = "B just below 2R",
         .lines = textOfLengths({{30, 40}, {60, 21}, {3, 60}}),
         .expected = {30, 18, 36, 40, 21, 0, WrapVerdict::Irregular}},
        // B < 2R, but 3B = n exactly.
        {.name = "3B >= n alone decides",
         .lines = textOfLengths({{30, 40}, {60, 39}, {3, 40}}),
         .expected = {30, 18, 36, 40, 39, 0, WrapVerdict::HardWrapped}},
        {.name = "3B just below n",
         .lines = textOfLengths({{30, 40}, {60, 39}, {3, 41}}),
         .expected = {30, 18, 36, 40, 39, 0, WrapVerdict::Irregular}},
    };
    // clang-format on
    for (const JudgementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WrapJudgement got = judgeWrapping(c.lines);
        EXPECT_EQ(got.typicalLength, c.expected.typicalLength);
        EXPECT_EQ(got.bandLow, c.expected.bandLow);
        EXPECT_EQ(got.bandHigh, c.expected.bandHigh);
        EXPECT_EQ(got.bandCount, c.expected.bandCount);
        EXPECT_EQ(got.competingCount, c.expected.competingCount);
        EXPECT_EQ(got.longCount, c.expected.longCount);
        EXPECT_EQ(got.verdict, c.expected.verdict);
    }
}

struct JoinCase {
    const char* name;
    TextLines lines; // line 0 first
    TextLines expected;
};

TEST(ReflowJoin, TableOfParagraphs)
{
    // The typical length of every row: lines of 8..12 are decided by their last character.
    constexpr int m = 10;
    const std::u16string runsOn = filler(13);    // m + 3: always continues
    const std::u16string stopsShort = filler(7); // m − 3: always ends its paragraph
    // clang-format off
    const JoinCase cases[] = {
        {.name = "line 0 is kept and line 1 indented",
         .lines = {u"  标题。", u"甲"},
         .expected = {u"  标题。", indented(u"甲")}},
        // Line 1 is indented even when empty, and the next line still joins it.
        {.name = "empty line 1",
         .lines = {u"书名", u"", stopsShort},
         .expected = {u"书名", indented(stopsShort)}},
        {.name = "already indented line 1 gets a second indent",
         .lines = {u"书名", indented(u"甲"), u"乙"},
         .expected = {u"书名", u"\u3000\u3000\u3000\u3000甲乙"}},
        {.name = "an empty line ends the paragraph and stays",
         .lines = {u"书名", runsOn, u"", runsOn, u"乙"},
         .expected = {u"书名", indented(runsOn), u"", indented(runsOn + u"乙")}},
        {.name = "two ideographic spaces start a paragraph unchanged",
         .lines = {u"书名", runsOn, indented(u"乙"), u"丙"},
         .expected = {u"书名", indented(runsOn), indented(u"乙"), indented(u"丙")}},
        {.name = "two ASCII spaces start a paragraph unchanged",
         .lines = {u"书名", runsOn, u"  乙"},
         .expected = {u"书名", indented(runsOn), u"  乙"}},
        // One space is text like any other: the line is joined.
        {.name = "one space does not start a paragraph",
         .lines = {u"书名", runsOn, u" 乙"},
         .expected = {u"书名", indented(runsOn + u" 乙")}},
        {.name = "m + 3 ending in a full stop joins",
         .lines = {u"书名", runsOn, filler(12) + u"。", u"乙"},
         .expected = {u"书名", indented(runsOn + filler(12) + u"。乙")}},
        {.name = "m − 3 ending in a letter ends",
         .lines = {u"书名", runsOn, filler(6) + u"a", u"乙"},
         .expected = {u"书名", indented(runsOn + filler(6) + u"a"), indented(u"乙")}},
        {.name = "m + 2 ending in a full stop ends",
         .lines = {u"书名", runsOn, filler(11) + u"。", u"乙"},
         .expected = {u"书名", indented(runsOn + filler(11) + u"。"), indented(u"乙")}},
        {.name = "m − 2 ending in an ideograph joins",
         .lines = {u"书名", runsOn, filler(8), u"乙"},
         .expected = {u"书名", indented(runsOn + filler(8) + u"乙")}},
        {.name = "m − 2 ending in a comma ends",
         .lines = {u"书名", runsOn, filler(7) + u"，", u"乙"},
         .expected = {u"书名", indented(runsOn + filler(7) + u"，"), indented(u"乙")}},
        // '?' is no sentence end, though unmappable characters turn into it.
        {.name = "m ending in a question mark joins",
         .lines = {u"书名", runsOn, filler(9) + u"?", u"乙"},
         .expected = {u"书名", indented(runsOn + filler(9) + u"?乙")}},
        // Its CP936 bytes straddle two characters of the sentence-end set.
        {.name = "m ending in 薄 counts as a sentence end",
         .lines = {u"书名", runsOn, filler(9) + u"薄", u"乙"},
         .expected = {u"书名", indented(runsOn + filler(9) + u"薄"), indented(u"乙")}},
        // The flag comes from the paragraph-start line itself, not from the line before it.
        {.name = "a paragraph start sets the flag too",
         .lines = {u"书名", stopsShort, indented(filler(11)), u"乙"},
         .expected = {u"书名", indented(stopsShort), indented(filler(11) + u"乙")}},
        {.name = "a fresh paragraph sets the flag too",
         .lines = {u"书名", runsOn, stopsShort, runsOn, u"乙", u"丙"},
         .expected = {u"书名", indented(runsOn + stopsShort), indented(runsOn + u"乙"), indented(u"丙")}},
        // Nothing inside a line is trimmed.
        {.name = "trailing spaces are kept",
         .lines = {u"书名", filler(12) + u"  ", u" 乙 "},
         .expected = {u"书名", indented(filler(12) + u"   乙 ")}},
        {.name = "a title alone is left alone", .lines = {u"书名"}, .expected = {u"书名"}},
    };
    // clang-format on
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextLines lines = c.lines;
        joinParagraphs(lines, m);
        EXPECT_EQ(lines, c.expected);
    }
}

TEST(ReflowHardWrapped, JoinsAWrappedTextAndSetsTheLineCount)
{
    // 100 lines of 30 after the title; every fifth ends a sentence.
    ReadingState state;
    state.Lines.held()->push_back(u"长夜行");
    for (int i = 1; i <= 100; ++i)
        state.Lines.held()->push_back(i % 5 == 0 ? filler(29) + u"。" : filler(30));
    state.LineCount = static_cast<int>(state.Lines.size());

    reflowHardWrapped(state);

    TextLines expected{u"长夜行"};
    for (int p = 0; p < 20; ++p)
        expected.push_back(indented(filler(30 * 4) + filler(29) + u"。"));
    EXPECT_EQ(state.Lines, expected);
    EXPECT_EQ(state.LineCount, 21);
}

TEST(ReflowHardWrapped, LeavesTextsThatAreNotHardWrappedAsLoaded)
{
    const TextLines tooShort = textOfLengths({{30, 99}});
    const TextLines tooLong = textOfLengths({{30, 94}, {85, 6}});
    for (const TextLines* lines : {&tooShort, &tooLong}) {
        ReadingState state;
        state.Lines = *lines;
        state.LineCount = 7; // whatever the loader left must stay
        reflowHardWrapped(state);
        EXPECT_EQ(state.Lines, *lines);
        EXPECT_EQ(state.LineCount, 7);
    }
}

TEST(ReflowCarry, PlacesMoveToTheSameCharacterOfTheJoinedLines)
{
    constexpr int m = 10;
    // Lines 1 and 2 join into one indented paragraph, line 3 is an empty
    // line, line 4 an indented paragraph of its own, lines 5 and 6 join.
    const std::u16string first = filler(11, u'甲');
    const std::u16string second = filler(3, u'乙') + u"。";
    const TextLines text{u"书名", first, second, u"", indented(u"丙"), filler(12, u'丁'), u"戊"};
    const TextLines joined{u"书名", indented(first + second), u"", indented(u"丙"),
                           indented(filler(12, u'丁') + u"戊")};
    // clang-format off
    struct Case {
        const char* what;
        TextPlace before;
        TextPlace after;
    } cases[] = {
        {"the title is never moved",                 {0, 5},  {0, 5}},
        // The start of a paragraph stays its start, before the added indent.
        {"the start of an indented paragraph",       {1, 1},  {1, 1}},
        {"0 reads as the start as well",             {1, 0},  {1, 1}},
        {"inside the first line, after the indent",  {1, 4},  {1, 6}},
        {"a joined line's start",                    {2, 1},  {1, 2 + 11 + 1}},
        {"inside a joined line",                     {2, 3},  {1, 2 + 11 + 3}},
        // Past the end of its line is its last character, not the next line's text.
        {"past the end of a joined line",            {2, 9},  {1, 2 + 11 + 4}},
        {"an empty line stays a line",               {3, 1},  {2, 1}},
        {"an indented paragraph keeps its place",    {4, 2},  {3, 2}},
        {"the last line joined to the one before",   {6, 1},  {4, 2 + 12 + 1}},
        // A place the text does not hold is the caller's to clamp.
        {"beyond the last line",                     {9, 3},  {9, 3}},
    };
    // clang-format on
    std::vector<TextPlace> places;
    for (const Case& c : cases)
        places.push_back(c.before);
    TextLines lines = text;
    joinParagraphs(lines, m, places);
    ASSERT_EQ(lines, joined);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(places[i], cases[i].after);
        const TextPlace& place = cases[i].before;
        const TextPlace& moved = places[i];
        // The same character, wherever the text holds one; a paragraph's start stays before its indent.
        const bool startOfParagraph = place.character <= 1 && moved.character == 1;
        if (place.line >= 1 && place.line < static_cast<int>(text.size()) && !text[place.line].empty() &&
            place.character >= 1 && place.character <= static_cast<int>(text[place.line].size()) && !startOfParagraph)
            EXPECT_EQ(lines[moved.line][moved.character - 1], text[place.line][place.character - 1]);
    }
}

TEST(ReflowCarry, NothingMovesInATextThatIsNotHardWrapped)
{
    TextLines lines = textOfLengths({{30, 99}});
    std::vector<TextPlace> places{{50, 7}, {99, 30}};
    EXPECT_FALSE(reflowLines(lines, places));
    EXPECT_EQ(places, (std::vector<TextPlace>{{50, 7}, {99, 30}}));
}

} // namespace
} // namespace wenlark
