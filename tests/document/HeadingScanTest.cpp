/*
 * Checks the steps that find chapter headings in a book's lines. headingWidth measures a trimmed
 * line in CP936 bytes, capped at 255. endsWithHeadingPunct tests the last of those bytes against a
 * fixed table built from HeadingPunctText. findHeadingCandidates combines both with the count of
 * blank lines before each line to pick label indexes. thinHeadingCandidates then drops any label
 * that lies no more than headingLabelGap lines after the last one kept, and that gap grows with
 * the book's length.
 */
#include "document/HeadingScan.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Codepage.h"

namespace wenlark {
namespace {

using namespace std::string_literals;

// Concatenates the piece `times` times; zero or a negative count gives an empty string.
std::u16string repeat(std::u16string_view piece, int times)
{
    std::u16string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// `count` Chinese characters (two bytes each) of which the last is `last`,
// between an optional ASCII prefix and suffix.
std::u16string chineseLine(int count, char16_t last, std::u16string_view prefix = {}, std::u16string_view suffix = {})
{
    std::u16string line(prefix);
    // That makes count - 1 fillers plus `last`, so without a prefix or suffix the width is 2 *
    // count when `last` maps to two bytes; each ASCII prefix or suffix character adds one.
    line += repeat(u"字", count - 1);
    line.push_back(last);
    line += suffix;
    return line;
}

// Trimming removes U+0000 to U+0020 at the two ends only. A character CP936 cannot map counts one
// byte, as the single '?' it becomes would. 128 two-byte characters make 256 bytes, which the cap
// turns into 255.
TEST(HeadingScanWidth, CountsCp936BytesOfTheTrimmedLine)
{
    struct Row {
        std::u16string line;
        int width;
        const char* why;
    };
    // clang-format off
    const Row rows[] = {
        {.line = u"Chapter 12", .width = 10, .why = "ASCII is one byte a character"},
        {.line = u"第一章 开端", .width = 11, .why = "Chinese is two bytes, the inner space one"},
        {.line = u" \t第一章\r\n\x01", .width = 6, .why = "spaces and control characters trimmed at both ends"},
        {.line = u"a\x01\x1F" u"b", .width = 4, .why = "control characters inside the line still count"},
        {.line = u"\u3000\u3000", .width = 4, .why = "ideographic spaces are not blank"},
        {.line = u"", .width = 0, .why = "empty line is blank"},
        {.line = u" \t\x00\x1F \r"s, .width = 0, .why = "only U+0000..U+0020: blank"},
        {.line = u"\u00E9\u00A7", .width = 4, .why = "representable non-ASCII signs take two bytes"},
        {.line = u"\u20AC", .width = 1, .why = "the euro sign is the single CP936 byte 80"},
        {.line = u"\uAC00\u0E01", .width = 2, .why = "unrepresentable characters count one each"},
        {.line = u"\U0001F600", .width = 1, .why = "a surrogate pair is one unrepresentable character"},
        {.line = u"a\xD800" u"b", .width = 3, .why = "a lone surrogate is one unrepresentable unit"},
        {.line = repeat(u"字", 127), .width = 254, .why = "just under the cap"},
        {.line = repeat(u"字", 128), .width = 255, .why = "256 bytes are capped at 255"},
        {.line = repeat(u"字", 5000), .width = 255, .why = "long paragraphs are capped too"},
    };
    // clang-format on
    for (const Row& row : rows)
        EXPECT_EQ(headingWidth(row.line), row.width) << row.why;
}

TEST(HeadingScanPunct, ByteTableIsTheBytesOfThePunctuationText)
{
    // The 73 bytes of the punctuation text hold only 30 distinct values. The table must equal that
    // set, and isHeadingPunctByte must agree with it for all 256 byte values.
    const std::string bytes = cp936::encode(HeadingPunctText);
    EXPECT_EQ(bytes.size(), 73u);
    const std::set<unsigned char> fromText(bytes.begin(), bytes.end());
    const std::set<unsigned char> listed(HeadingPunctBytes.begin(), HeadingPunctBytes.end());
    EXPECT_EQ(fromText, listed);
    EXPECT_EQ(listed.size(), 30u);
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        EXPECT_EQ(isHeadingPunctByte(byte), listed.count(byte) == 1) << "byte " << value;
    }
}

// Only the last CP936 byte of the trimmed line is tested, so the trail byte of a two-byte
// character can match, as it does with 一.
TEST(HeadingScanPunct, TestsTheLastByteOfTheTrimmedLine)
{
    struct Row {
        std::u16string line;
        bool punct;
        const char* why;
    };
    // clang-format off
    const Row rows[] = {
        {.line = u"他走了。", .punct = true, .why = "full stop A1 A3"},
        {.line = u"他走了，", .punct = true, .why = "full-width comma A3 AC"},
        {.line = u"第一", .punct = true, .why = "一 is D2 BB: its trail byte is in the table"},
        {.line = u"第一章", .punct = false, .why = "章 is D5 C2"},
        {.line = u"(一)", .punct = true, .why = "ASCII closing parenthesis"},
        {.line = u"Chapter", .punct = false, .why = "plain ASCII letter"},
        {.line = u"为什么?", .punct = false, .why = "'?' is not in the table (nor an unmappable character)"},
        {.line = u"为什么？", .punct = false, .why = "full-width question mark A3 BF"},
        {.line = u"他走了。 \t\r", .punct = true, .why = "trailing blanks are trimmed before the test"},
        {.line = u"开端\u3000", .punct = true, .why = "ideographic space A1 A1 is not trimmed"},
        {.line = u"。开端", .punct = false, .why = "only the last character matters"},
        {.line = u"笑\U0001F600", .punct = false, .why = "a character beyond the BMP ends in '?'"},
        {.line = u"", .punct = false, .why = "empty line"},
        {.line = u"  ", .punct = false, .why = "blank line: the trimmed line has no bytes"},
    };
    // clang-format on
    for (const Row& row : rows)
        EXPECT_EQ(endsWithHeadingPunct(row.line), row.punct) << row.why;
}

// From these rows: with one blank line before line k the label is k - 1, and with two or more
// blanks it is k - 2. One blank allows a line up to width 24 whatever its end, or up to width 72
// if it does not end in table punctuation. Two blanks raise the first limit to 48, and three or
// more accept any line. When nothing qualifies the result is the single value 0.
TEST(HeadingScanCandidates, FollowsTheBlankLineRules)
{
    struct Row {
        std::vector<std::u16string> lines;
        std::vector<int> candidates;
        const char* why;
    };
    const std::u16string blank;
    // clang-format off
    const Row rows[] = {
        {.lines = {u"正文", blank, u"第一章 开端", u"内容"}, .candidates = {1},
         .why = "one blank line: the label is that blank line"},
        {.lines = {u"正文", blank, blank, chineseLine(30, u'。')}, .candidates = {0},
         .why = "two blanks, width 60 ending in punctuation: no candidate"},
        {.lines = {u"正文", blank, blank, chineseLine(30, u'章')}, .candidates = {1},
         .why = "two blanks, width 60 without punctuation: k - 2"},
        {.lines = {u"正文", blank, blank, blank, chineseLine(30, u'。')}, .candidates = {2},
         .why = "three blanks: a candidate whatever the line"},
        {.lines = {u"正文", blank, blank, blank, blank, blank, repeat(u"字", 200)}, .candidates = {4},
         .why = "blank count stops at 3, the label stays k - 2"},
        {.lines = {u"正文", blank, chineseLine(20, u'一')}, .candidates = {0},
         .why = "one blank, width 40 ending in 一 (trail byte BB): none"},
        {.lines = {u"正文", blank, chineseLine(12, u'一')}, .candidates = {1},
         .why = "one blank, width 24: a candidate whatever its end"},
        {.lines = {u"正文", blank, chineseLine(12, u'。', u"a")}, .candidates = {0},
         .why = "one blank, width 25 ending in punctuation: none"},
        {.lines = {u"正文", blank, chineseLine(36, u'章')}, .candidates = {1},
         .why = "one blank, width 72 without punctuation: still a heading"},
        {.lines = {u"正文", blank, chineseLine(36, u'章', {}, u"a")}, .candidates = {0},
         .why = "one blank, width 73: too wide"},
        {.lines = {u"正文", blank, blank, chineseLine(24, u'。')}, .candidates = {1},
         .why = "two blanks, width 48: a candidate whatever its end"},
        {.lines = {u"正文", blank, blank, chineseLine(24, u'。', u"a")}, .candidates = {0},
         .why = "two blanks, width 49 ending in punctuation: none"},
        {.lines = {u"正文", blank, blank, chineseLine(36, u'章', {}, u"a")}, .candidates = {0},
         .why = "two blanks, width 73: too wide"},
        {.lines = {u"第一章", u"内容", blank, u"第二章", u"内容"}, .candidates = {2},
         .why = "the first line has no blank before it and is never a candidate"},
        {.lines = {blank, blank, u"第一章", u"内容", blank, u"第二章"}, .candidates = {0, 4},
         .why = "two blanks at indexes 0 and 1 give a candidate at 0"},
        {.lines = {u"正文", u" \t\r", u"\x01", u"第一章"}, .candidates = {1},
         .why = "lines of spaces and control characters are blank"},
        {.lines = {u"正文", u"\u3000\u3000", u"第一章"}, .candidates = {0},
         .why = "a line of ideographic spaces is not blank"},
        {.lines = {u"正文", blank, u"第一章", u"第一节", blank, blank}, .candidates = {1},
         .why = "the count restarts after each non-blank line; trailing blanks add nothing"},
        {.lines = {u"正文", u"内容", u"内容"}, .candidates = {0},
         .why = "no candidate at all: the single value 0"},
        {.lines = {}, .candidates = {0}, .why = "no lines"},
    };
    // clang-format on
    for (const Row& row : rows)
        EXPECT_EQ(findHeadingCandidates(row.lines), row.candidates) << row.why;
}

// A thousand chapters, each made of a blank line, a heading of width 9 (five ASCII bytes and two
// characters) and a line of text; every blank line's index is a label.
TEST(HeadingScanCandidates, CollectsMoreThanTheFirstTableHolds)
{
    std::vector<std::u16string> lines;
    std::vector<int> expected;
    for (int chapter = 0; chapter < 1000; ++chapter) {
        // Recorded before the blank line is pushed, so it is that blank's index, k - 1 for the
        // heading after it.
        expected.push_back(static_cast<int>(lines.size()));
        lines.push_back(u"");
        lines.push_back(chineseLine(2, u'章', u"Part ")); // width 9, no punctuation
        lines.push_back(u"内容，内容。");
    }
    EXPECT_EQ(findHeadingCandidates(lines), expected);
}

// The gap is 5 * (lineCount - 1) / 1024 in integer arithmetic and never below 4; for a million
// lines, 4999995 / 1024 gives 4882.
TEST(HeadingScanThin, GapGrowsWithTheBook)
{
    struct Row {
        int lineCount;
        int gap;
        const char* why;
    };
    // clang-format off
    const Row rows[] = {
        {.lineCount = 16, .gap = 4, .why = "small books use the minimum 4"},
        {.lineCount = 1024, .gap = 4, .why = "5 * 1023 div 1024 is 4"},
        {.lineCount = 1025, .gap = 5, .why = "5 * 1024 div 1024 is 5"},
        {.lineCount = 10240, .gap = 49, .why = "5 * 10239 div 1024 truncates 49.99"},
        {.lineCount = 1000000, .gap = 4882, .why = "a large novel"},
    };
    // clang-format on
    for (const Row& row : rows)
        EXPECT_EQ(headingLabelGap(row.lineCount), row.gap) << row.why;
}

// A candidate is kept only if it lies more than the gap after the last kept one, starting from -9,
// and then the last kept candidate is dropped. If that leaves nothing, the first candidate stands
// alone. For example, {1, 5, 6, 10, 20} with a gap of 4 keeps 1, 6 and 20, and dropping 20 leaves
// {1, 6}.
TEST(HeadingScanThin, KeepsLabelsMoreThanTheGapApartAndCutsTheLast)
{
    struct Row {
        std::vector<int> candidates;
        int lineCount;
        std::vector<int> labels;
        const char* why;
    };
    // clang-format off
    const Row rows[] = {
        {.candidates = {100, 130, 160, 200}, .lineCount = 10240, .labels = {100},
         .why = "gap 49 keeps 100 and 160; the last kept is cut"},
        {.candidates = {100, 149, 200, 300}, .lineCount = 10240, .labels = {100, 200},
         .why = "exactly the gap apart is not enough"},
        {.candidates = {1, 5, 6, 10, 20}, .lineCount = 100, .labels = {1, 6},
         .why = "distance is measured from the last kept, not the last seen"},
        {.candidates = {0, 20}, .lineCount = 100, .labels = {0},
         .why = "0 lies more than 4 after the start value -9"},
        {.candidates = {3}, .lineCount = 100, .labels = {3}, .why = "one kept candidate stays"},
        {.candidates = {10, 20}, .lineCount = 10240, .labels = {10},
         .why = "none kept (all within gap of -9): the first candidate remains"},
        {.candidates = {0}, .lineCount = 10240, .labels = {0}, .why = "no candidates at all"},
    };
    // clang-format on
    for (const Row& row : rows) {
        // thinHeadingCandidates changes its table in place, so each row thins its own copy.
        std::vector<int> table = row.candidates;
        thinHeadingCandidates(table, row.lineCount);
        EXPECT_EQ(table, row.labels) << row.why;
    }
}

} // namespace
} // namespace wenlark
