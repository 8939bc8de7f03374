#include "document/SettingsBookName.h"

#include <gtest/gtest.h>

#include "RecordingHost.h"
#include "TestSupport.h"
#include "base/Utf.h"
#include "document/Book.h"
#include "document/Bookmarks.h"

namespace wenlark {
namespace {

struct SectionCase {
    const char* what;
    std::u16string bookName;
    std::u16string section;
};

// clang-format off
const SectionCase kSectionCases[] = {
    // A name the header holds as it is stays itself, so older settings still match.
    {.what = "plain",              .bookName = u"测试小说.txt",   .section = u"测试小说.txt"},
    // The reader takes the last "]" as the end of the name; brackets are safe.
    {.what = "brackets",           .bookName = u"[完本]x].txt",   .section = u"[完本]x].txt"},
    {.what = "inner blanks",       .bookName = u"a  b.txt",       .section = u"a  b.txt"},
    {.what = "emoji pair",         .bookName = u"\U0001F600.txt", .section = u"\U0001F600.txt"},
    // A line break would end the header line and leave the rest as a key line.
    {.what = "LF",                 .bookName = u"a\nb.txt",       .section = u"a\uFFFDb.txt"},
    {.what = "CR LF",              .bookName = u"a\r\nb.txt",     .section = u"a\uFFFD\uFFFDb.txt"},
    {.what = "break at the end",   .bookName = u"ab.txt\n",       .section = u"ab.txt\uFFFD"},
    // The reader trims the header's name, so the written one would never match.
    {.what = "leading blank",      .bookName = u" a.txt",         .section = u"\uFFFDa.txt"},
    {.what = "two leading blanks", .bookName = u"  a.txt",        .section = u"\uFFFD a.txt"},
    {.what = "trailing tab",       .bookName = u"a.txt\t",        .section = u"a.txt\uFFFD"},
    {.what = "only a blank",       .bookName = u" ",              .section = u"\uFFFD"},
    // UTF-8 cannot spell a lone surrogate; it would be written as U+FFFD and not match.
    {.what = "lone low surrogate", .bookName = u"a\xDC81.txt",    .section = u"a\uFFFD.txt"},
    {.what = "lone high at end",   .bookName = u"a\xD83D",        .section = u"a\uFFFD"},
};
// clang-format on

TEST(SettingsBookName, ReplacesOnlyWhatTheHeaderCannotHold)
{
    for (const SectionCase& c : kSectionCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(settingsBookName(c.bookName), c.section);
    }
}

// Every name's position is written and read back through the real settings
// file, beside another book's, which must stay readable too.
TEST(SettingsBookName, APositionStoredUnderAnyNameReadsBack)
{
    for (const SectionCase& c : kSectionCases) {
        SCOPED_TRACE(c.what);
        const test::TempDir dir;
        ReadingState state;
        state.AppDir = fromUtf8(dir.folder());
        state.Settings = IniFile(state.AppDir + u"Wenlark.ini");
        ASSERT_TRUE(state.Settings.writeInteger(u"other.txt", u"Labels0", 3).ok());

        state.FilePath = state.AppDir + c.bookName;
        state.BookName = c.bookName;
        state.PageLine = 17;
        state.PageChar = 4;
        test::RecordingHost host;
        ASSERT_TRUE(closeBook(state, host).ok());

        state.FilePath = state.AppDir + c.bookName;
        state.Lines = TextLines(40, u"一行字写到第八个"); // the stored character lies within its line
        state.LineCount = 40;
        loadBookmarksAndChapters(state);
        EXPECT_EQ(state.PageLine, 17);
        EXPECT_EQ(state.PageChar, 4);
        EXPECT_EQ(state.BookName, c.bookName); // the name itself still finds the file
        EXPECT_EQ(state.Settings.readInteger(u"other.txt", u"Labels0", -1), 3);
    }
}

// "LastFile" holds the name itself, blanks and quotes at its ends included,
// and reads back as it was written, so the next start finds the same book.
TEST(SettingsBookName, LastFileReadsBackAsTheNameItself)
{
    // clang-format off
    const struct {
        const char* what;
        std::u16string bookName;
        std::u16string stored;
    } cases[] = {
        {.what = "quotes around it",  .bookName = u"\"x.txt\"",   .stored = u"\"x.txt\""},
        {.what = "a leading blank",   .bookName = u" lead.txt",   .stored = u" lead.txt"},
        {.what = "a trailing blank",  .bookName = u"tail.txt ",   .stored = u"tail.txt "},
        {.what = "single quotes",     .bookName = u"'q.txt'",     .stored = u"'q.txt'"},
        {.what = "a tab at the end",  .bookName = u"t.txt\t",     .stored = u"t.txt\t"},
        {.what = "plain",             .bookName = u"测试.txt",     .stored = u"测试.txt"},
        // What no line can hold still never fails the write.
        {.what = "a line break",      .bookName = u"a\nb.txt",    .stored = u"a\uFFFDb.txt"},
        {.what = "a lone surrogate",  .bookName = u"a\xDC81.txt", .stored = u"a\uFFFD.txt"},
    };
    // clang-format on
    const test::TempDir dir;
    IniFile settings(fromUtf8(dir.folder()) + u"Wenlark.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lastFileName(c.bookName), c.stored);
        ASSERT_TRUE(settings.writeString(u"Save", u"LastFile", lastFileName(c.bookName)).ok());
        EXPECT_EQ(settings.readString(u"Save", u"LastFile", u""), c.stored);
    }
}

} // namespace
} // namespace wenlark
