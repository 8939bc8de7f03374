/*
 * Tests scanChapters, which turns a book's lines into a ChapterList of heading entries, some
 * marked doubted, plus gaps where a number is missing from the sequence. BookLines builds each
 * book: a chapter is a heading, a blank line and indented filler paragraphs. next() gives the
 * index the following line will take, so a test can record where a heading lands. headingLines
 * keeps only entries that are not doubted, and the tests compare them with the recorded lines.
 */
#include "document/ChapterScan.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Utf.h"

namespace wenlark {
namespace {

// A made-up book written line by line: headings, blank lines and paragraphs
// of filler text long enough to count as a chapter's text.
class BookLines {
public:
    BookLines& line(std::u16string_view text)
    {
        // Returns *this so calls can be chained, as chapter() does.
        lines_.emplace_back(text);
        return *this;
    }
    // A heading, a blank line and `paragraphs` indented paragraphs.
    BookLines& chapter(std::u16string_view heading, int paragraphs = 4)
    {
        line(heading).line(u"");
        for (int i = 0; i < paragraphs; ++i)
            line(u"\u3000\u3000他们走了很久，天色渐渐暗了下来，山路也越来越难走，谁也不说话。");
        return *this;
    }
    int next() const { return static_cast<int>(lines_.size()); }
    const std::vector<std::u16string>& lines() const { return lines_; }

private:
    std::vector<std::u16string> lines_;
};

std::u16string chapterName(long number)
{
    // Headings use Arabic digits, for example 第3章 标题.
    return u"第" + fromUtf8(std::to_string(number)) + u"章 标题";
}

std::vector<int> headingLines(const ChapterList& list)
{
    std::vector<int> lines;
    for (const ChapterEntry& entry : list.entries) {
        // Doubted entries stay in the list but are left out here, so the tests count them
        // separately.
        if (!entry.doubted)
            lines.push_back(entry.line);
    }
    return lines;
}

TEST(ChapterScan, TheLooseRuleFindsASkippedNumberAndAMissStaysAGap)
{
    BookLines book;
    std::vector<int> expected;
    // Chapters 1 to 8 are written with three changes. 4 is a prefixed decimal form that only the
    // loose rule reads. 6 carries a title containing 第. 7 is left out entirely, so its recorded
    // line is popped.
    for (long n = 1; n <= 8; ++n) {
        expected.push_back(book.next());
        if (n == 4)
            book.chapter(u"正文 4.山中");
        else if (n == 6)
            book.chapter(u"第六章 没有第");
        else if (n != 7)
            book.chapter(chapterName(n));
        else
            expected.pop_back();
    }
    const ChapterList list = scanChapters(book.lines());
    EXPECT_EQ(headingLines(list), expected);
    // The single gap is chapter 7 alone, placed after chapter 6's heading at expected[5]; chapter
    // 4 is found, not missing.
    ASSERT_EQ(list.gaps.size(), 1u);
    EXPECT_EQ(list.gaps[0].first, 7);
    EXPECT_EQ(list.gaps[0].last, 7);
    EXPECT_EQ(list.gaps[0].afterLine, expected[5]);
    EXPECT_EQ(list.missingCount(), 1);
}

TEST(ChapterScan, AProseLineOffTheChainIsDoubted)
{
    BookLines book;
    std::vector<int> expected;
    for (long n = 1; n <= 6; ++n) {
        expected.push_back(book.next());
        book.chapter(chapterName(n));
        if (n == 4) // a title that quotes an earlier chapter, laid out as a heading
            book.line(u"第一章 龙之血脉").line(u"").chapter(u"　　", 2);
    }
    // The quoted 第一章 line breaks the running sequence after 4. It is kept as an entry but doubted,
    // and it opens no gap.
    const ChapterList list = scanChapters(book.lines());
    EXPECT_EQ(headingLines(list), expected);
    EXPECT_EQ(list.doubtedCount(), 1);
    EXPECT_TRUE(list.gaps.empty());
}

TEST(ChapterScan, ARepeatedNumberStaysOnlyWhenBothCopiesOpenText)
{
    BookLines halves;
    std::vector<int> expected;
    // Both copies of 2 are followed by text, so both stay.
    for (const std::u16string_view heading : {u"第1章 甲", u"第2章 乙（上）", u"第2章 乙（下）", u"第3章 丙"}) {
        expected.push_back(halves.next());
        halves.chapter(heading);
    }
    EXPECT_EQ(headingLines(scanChapters(halves.lines())), expected);

    // A title repeated after navigation lines: the copy that opens the text stays.
    BookLines copied;
    copied.chapter(u"第1章 甲");
    // This first 第2章 乙 is followed by navigation lines rather than text. Only the later copy, at
    // second, counts.
    copied.line(u"第2章 乙").line(u"回目录").line(u"下一页");
    const int second = copied.next();
    copied.chapter(u"第2章 乙");
    const int third = copied.next();
    copied.chapter(u"第3章 丙");
    EXPECT_EQ(headingLines(scanChapters(copied.lines())), (std::vector<int>{0, second, third}));
}

TEST(ChapterScan, NumberingMayStartAgainAfterAVolume)
{
    BookLines book;
    std::vector<int> expected;
    // Each volume line is followed directly by chapters numbered from 1. The restart opens no gap,
    // and entries 0 and 4 are the volumes.
    for (const std::u16string_view volume : {u"第一卷 起", u"第二卷 承"}) {
        expected.push_back(book.next());
        book.line(volume);
        for (long n = 1; n <= 3; ++n) {
            expected.push_back(book.next());
            book.chapter(chapterName(n));
        }
    }
    const ChapterList list = scanChapters(book.lines());
    EXPECT_EQ(headingLines(list), expected);
    EXPECT_EQ(list.entries[0].level, ChapterLevel::Volume);
    EXPECT_EQ(list.entries[4].level, ChapterLevel::Volume);
    EXPECT_TRUE(list.gaps.empty());
    EXPECT_EQ(list.doubtedCount(), 0);
}

TEST(ChapterScan, ATableOfContentsIsNoChapter)
{
    BookLines book;
    // A contents list of five headings with nothing under them. It must yield neither headings nor
    // doubted entries.
    book.line(u"目录");
    for (long n = 1; n <= 5; ++n)
        book.line(chapterName(n));
    book.line(u"");
    std::vector<int> expected;
    for (long n = 1; n <= 5; ++n) {
        expected.push_back(book.next());
        book.chapter(chapterName(n));
    }
    const ChapterList list = scanChapters(book.lines());
    EXPECT_EQ(headingLines(list), expected);
    EXPECT_EQ(list.doubtedCount(), 0);
}

TEST(ChapterScan, LinesIndentedUnlikeTheHeadingsAreDoubted)
{
    BookLines book;
    book.chapter(u"第一回 甲");
    const int sentence = book.next();
    // A sentence that starts with 第一回 but is indented with two full-width spaces, unlike the
    // headings. It becomes an entry marked doubted.
    book.line(u"\u3000\u3000第一回中说的那件事，此回则暂不能写矣。");
    book.chapter(u"\u3000\u3000", 2);
    book.chapter(u"第二回 乙");
    const ChapterList list = scanChapters(book.lines());
    ASSERT_NE(list.entryAt(sentence), nullptr);
    EXPECT_TRUE(list.entryAt(sentence)->doubted);
    EXPECT_EQ(list.headingCount(), 2);
}

TEST(ChapterScan, AUnitSeenOnceIsAStrayWord)
{
    BookLines book;
    for (long n = 1; n <= 4; ++n) {
        book.chapter(chapterName(n));
        // 第三集 uses a unit no other heading uses. It is doubted, and the four 章 headings stay.
        if (n == 2)
            book.line(u"第三集").line(u"").chapter(u"　　", 1);
    }
    const ChapterList list = scanChapters(book.lines());
    EXPECT_EQ(list.headingCount(), 4);
    EXPECT_EQ(list.doubtedCount(), 1);
}

TEST(ChapterScan, ALongLastChapterIsSearchedForTheChaptersThatFollow)
{
    BookLines book;
    for (long n = 1; n <= 4; ++n)
        book.chapter(chapterName(n));
    // Chapter 5 runs 120 paragraphs. The following "6、" heading, which only the loose form reads,
    // must still be found with number 6.
    book.chapter(chapterName(5), 120);
    const int sixth = book.next();
    book.chapter(u"6、新的开始", 3);
    const ChapterList list = scanChapters(book.lines());
    ASSERT_NE(list.entryAt(sixth), nullptr);
    EXPECT_EQ(list.entryAt(sixth)->number, 6);
    EXPECT_EQ(list.headingCount(), 6);
}

TEST(ChapterScan, ABookWithoutHeadingsHasAnEmptyList)
{
    BookLines book;
    book.chapter(u"开头", 20);
    const ChapterList list = scanChapters(book.lines());
    EXPECT_TRUE(list.entries.empty());
    EXPECT_TRUE(list.gaps.empty());
    // An empty book gives an empty list, too.
    EXPECT_TRUE(scanChapters({}).entries.empty());
}

} // namespace
} // namespace wenlark
