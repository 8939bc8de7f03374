#include "document/ChapterOfLine.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/Utf.h"

namespace wenlark {
namespace {

TEST(ChapterOfLine, AHitIsInTheLastSureChapterAtOrBeforeItsLine)
{
    const std::vector<std::u16string> lines = {u"序",   u"　第一章 起",   u"正文", u"第二章？",
                                               u"正文", u"  第三章 终  ", u"正文", u"正文"};
    ChapterList list;
    list.entries = {{.line = 1}, {.line = 3, .doubted = true}, {.line = 5}};
    struct Row {
        int line;
        const char* heading;
    };
    const Row rows[] = {
        {0, ""},          // before the first chapter
        {1, "第一章 起"}, // on the heading itself, trimmed
        {2, "第一章 起"}, // inside it
        {4, "第一章 起"}, // a doubted heading starts no chapter
        {5, "第三章 终"}, // blanks on both sides trimmed
        {7, "第三章 终"}, // the last line
        {8, ""},          // past the book
        {-1, ""},         // before the book
    };
    for (const Row& row : rows)
        EXPECT_EQ(toUtf8(std::u16string(chapterHeadingOf(list, lines, row.line))), row.heading) << row.line;
}

TEST(ChapterOfLine, ABookWithoutChaptersNamesNone)
{
    const std::vector<std::u16string> lines = {u"第一章", u"正文"};
    EXPECT_TRUE(chapterHeadingOf(ChapterList{}, lines, 1).empty());
}

} // namespace
} // namespace wenlark
