/*
 * Checks that malformed books dropped onto the reader end in their defined state: files under
 * three bytes open nothing, and the rest open with a known line count and first line, sub labels,
 * a 28-entry label table and a copy in the app folder. A second test opens a 10 MB book with no
 * line break through openBook and expects one line of the full decoded length.
 */
#include <gtest/gtest.h>

#include "RecordingHost.h"
#include "TestSupport.h"
#include "base/Utf.h"
#include "document/Book.h"
#include "document/BookChoice.h"

namespace wenlark {
namespace {

// Every malformed book goes the whole way a dropped file goes (open, marks and
// heading scan, reflow, copy) and must end in its defined state.
TEST(MalformedInput, BooksOpenToTheirDefinedResult)
{
    // clang-format off
    struct Row {
        const char* what;
        std::string bytes;
        bool opens;      // false: nothing is opened
        size_t lines;    // when opened
        std::u16string firstLine;
    } rows[] = {
        {"empty file", "", false, 0, u""},
        {"one byte", "a", false, 0, u""},
        {"two bytes", "ab", false, 0, u""},
        {"three bytes", "abc", true, 1, u"abc"},
        {"only the UTF-8 mark", "\xEF\xBB\xBF", true, 1, u""},
        {"only a UTF-16 mark and one byte", "\xFF\xFE" "a", true, 1, u"\uFFFD"},
        {"odd-length UTF-16", std::string("\xFF\xFE" "a\x00" "b\x00" "c", 7), true, 1, u"ab\uFFFD"},
        {"lone surrogates in UTF-16", std::string("\xFF\xFE\x00\xDC\x00\xD8", 6), true, 1, u"\uFFFD\uFFFD"},
        {"an invalid CP936 lead", "\xFF\xFF\xFF\r\n", true, 1, u"\uF8F5\uF8F5\uF8F5"},
        {"a CP936 lead with a bad trail", "\x81\x7F" "x", true, 1, u"\uFFFD\x7Fx"},
        {"a NUL mid-file", std::string("abc\0def\r\nghi", 12), true, 1, u"abc"},
        {"a NUL first", std::string("\0abc", 4), true, 1, u""},
        {"breaks only", "\r\r\r", true, 3, u""},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::TempDir dir;
        // The app folder holds the settings file, and the dropped book is copied into it, as
        // checked below.
        std::filesystem::create_directories(dir.path() / "app");
        ReadingState state;
        state.AppDir = fromPath(dir.path() / "app") + u"/";
        state.Settings = IniFile(state.AppDir + u"Wenlark.ini");
        test::RecordingHost host;
        test::writeBytes(dir.path() / "book.txt", row.bytes);

        // The import succeeds even when nothing opens. state.FileLoaded tells the two apart.
        ASSERT_TRUE(importDroppedBook(state, host, {fromPath(dir.path() / "book.txt")}).ok());
        EXPECT_EQ(state.FileLoaded, row.opens);
        if (!row.opens)
            continue;
        EXPECT_EQ(state.Lines.size(), row.lines);
        EXPECT_EQ(state.LineCount, static_cast<int>(row.lines));
        EXPECT_EQ(state.Lines.front(), row.firstLine);
        EXPECT_GE(state.SubLabels.size(), 1u);
        // The label table always has 28 entries, whatever the book holds.
        EXPECT_EQ(state.Labels.size(), 28u);
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "app/book.txt"));
    }
}

TEST(MalformedInput, TenMegabyteSingleLineOpens)
{
    test::TempDir dir;
    // 10 MiB made of two-byte pairs and no break, so the expected line is 5 Mi units long, one per
    // pair.
    std::string bytes(10 * 1024 * 1024, '\0');
    for (size_t i = 0; i < bytes.size(); i += 2) {
        bytes[i] = '\xB6'; // 二, over and over, with no line break at all
        bytes[i + 1] = '\xFE';
    }
    test::writeBytes(dir.path() / "long.txt", bytes);
    ReadingState state;
    state.AppDir = fromUtf8(dir.folder());
    state.Settings = IniFile(state.AppDir + u"Wenlark.ini");
    state.FilePath = fromPath(dir.path() / "long.txt");
    test::RecordingHost host;
    // Opened straight from FilePath, not through a drop.
    ASSERT_TRUE(openBook(state, host).ok());
    ASSERT_EQ(state.Lines.size(), 1u);
    EXPECT_EQ(state.Lines[0].size(), bytes.size() / 2);
    EXPECT_EQ(state.Lines[0].find_first_not_of(u'二'), std::u16string::npos);
}

} // namespace
} // namespace wenlark
