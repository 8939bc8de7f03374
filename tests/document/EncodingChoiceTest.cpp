/*
 * Checks how a book's bytes map to its decoded lines and how the reader cycles through encodings.
 * byteOffsetOf and positionAt convert between a line and UTF-16 unit and a byte offset, in CP936,
 * GB18030 and marked or unmarked UTF forms. The fixture writes a book into a temporary folder and
 * opens it through openBook. switchToNextEncoding then decodes the file again, keeps the page at
 * the same byte and stores the choice in the settings under the book's name, which stored() reads
 * back.
 */
#include "document/EncodingChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChineseText.h"
#include "RecordingHost.h"
#include "TestSupport.h"
#include "base/BookEncoding.h"
#include "base/Utf.h"
#include "document/Book.h"
#include "document/BookText.h"
#include "document/ImportCopy.h"
#include "document/TextOffsets.h"

namespace wenlark {
namespace {

using namespace std::string_literals;

// A place in the lines maps to the bytes that made it, and back, in every
// encoding and across line breaks of every kind.
TEST(TextOffsets, APlaceAndItsBytesMapBothWays)
{
    using enum TextEncoding;
    // Five lines broken by CR LF, LF, LF and CR, the third empty and the fourth holding a
    // character outside the BMP, so every kind of break and a surrogate pair are crossed.
    const std::u16string text = u"第一回\r\n甄士隐\n\n贾\U00020000雨村\r风尘";
    const struct {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
    } books[] = {
        {"CP936", test::encodeIn("windows-936", text), Cp936},
        {"GB18030", test::encodeIn("gb18030", text), Gb18030},
        {"UTF-8 with a mark", "\xEF\xBB\xBF"s + toUtf8(text), Utf8WithMark},
        {"UTF-16LE with a mark", "\xFF\xFE"s + test::utf16Bytes(text, false), Utf16LittleEndian},
        {"UTF-16BE", test::utf16Bytes(text, true), Utf16BigEndianUnmarked},
    };
    for (const auto& book : books) {
        SCOPED_TRACE(book.what);
        const std::vector<std::u16string> lines = decodeBookBytes(book.bytes, book.encoding).lines;
        ASSERT_EQ(lines.size(), 5u);
        // Offsets must never go backwards as the places advance through the book.
        std::size_t previous = 0;
        for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
            // The unit runs up to size() inclusive, so the place just past each line's last unit,
            // its break, is mapped too.
            for (int unit = 0; unit <= static_cast<int>(lines[static_cast<std::size_t>(line)].size()); ++unit) {
                const std::u16string& text = lines[static_cast<std::size_t>(line)];
                const bool lowSurrogate = unit < static_cast<int>(text.size()) && (text[unit] & 0xFC00) == 0xDC00;
                if (lowSurrogate)
                    continue; // shares its bytes with the high one
                const TextPosition place{line, unit};
                const std::size_t offset = byteOffsetOf(book.bytes, book.encoding, place);
                EXPECT_GE(offset, previous);
                previous = offset;
                // The end of a line is its break, which leads to the next line.
                const bool lastLine = line + 1 == static_cast<int>(lines.size());
                // An empty line has only place 0, which maps back to itself, and the last line has
                // no break, so neither is moved to the next line.
                const bool atEnd = unit == static_cast<int>(text.size()) && !text.empty() && !lastLine;
                const TextPosition back = atEnd ? TextPosition{line + 1, 0} : place;
                EXPECT_EQ(positionAt(book.bytes, book.encoding, offset), back) << line << ":" << unit;
            }
        }
        // A line past the last one, here 9 of 5, gives the full size of the book.
        EXPECT_EQ(byteOffsetOf(book.bytes, book.encoding, {9, 0}), book.bytes.size());
    }
    // An offset in a CR LF is the start of the next line; one inside a
    // character is that character.
    const std::string crlf = "ab\r\ncd";
    EXPECT_EQ(positionAt(crlf, Cp936, 3), (TextPosition{1, 0}));
    EXPECT_EQ(positionAt(crlf, Cp936, 2), (TextPosition{1, 0}));
    // Each character here takes two bytes, so offset 3 is the second byte of the second character,
    // which is unit 1.
    EXPECT_EQ(positionAt("\xD6\xD0\xCE\xC4", Cp936, 3), (TextPosition{0, 1}));
    // 'a' fills bytes 0–1 and the pair fills bytes 2–5; offset 5, its last byte, is still unit 1,
    // the high surrogate.
    EXPECT_EQ(positionAt(test::utf16Bytes(u"a\U00020000", false), Utf16LittleEndianUnmarked, 5), (TextPosition{0, 1}));
}

class EncodingChoiceTest : public ::testing::Test {
protected:
    // The settings file lives in the app folder, whose path keeps a trailing slash for the names
    // joined to it.
    EncodingChoiceTest()
    {
        std::filesystem::create_directories(dir.path() / "app");
        state.AppDir = fromPath(dir.path() / "app") + u"/";
        state.Settings = IniFile(state.AppDir + u"Wenlark.ini");
    }

    // Always the same file name, so a second open in one test reads the new bytes under the same
    // settings key.
    void open(const std::string& bytes)
    {
        test::writeBytes(dir.path() / "book.txt", bytes);
        state.FilePath = fromPath(dir.path() / "book.txt");
        ASSERT_TRUE(openBook(state, host).ok());
    }

    // The default "(none)" stands for an absent key, which tells a deleted choice apart from any
    // stored name.
    std::u16string stored() { return state.Settings.readString(u"book.txt", u"Encoding", u"(none)"); }

    test::TempDir dir;
    ReadingState state;
    test::RecordingHost host;
};

TEST_F(EncodingChoiceTest, UGoesRoundTheCycleStoringEachChoiceAndDeletingItAtAutomatic)
{
    const std::u16string text = test::novelText(test::kSimplified, 3000);
    const std::string bytes = test::encodeIn("windows-936", text);
    open(bytes);
    const std::vector<std::u16string> automatic = state.Lines.decodedCopy();
    ASSERT_EQ(state.Encoding, TextEncoding::Cp936);

    // The first press stores CP936 even though the automatic decision already read CP936; each
    // later press moves one step down this list.
    const std::vector<std::pair<std::u16string, TextEncoding>> cycle = {
        {u"CP936", TextEncoding::Cp936},
        {u"GB18030", TextEncoding::Gb18030},
        {u"Big5-HKSCS", TextEncoding::Big5Hkscs},
        {u"UTF-8", TextEncoding::Utf8},
        {u"UTF-16LE", TextEncoding::Utf16LittleEndianUnmarked},
        {u"UTF-16BE", TextEncoding::Utf16BigEndianUnmarked},
    };
    for (const auto& [name, encoding] : cycle) {
        SCOPED_TRACE(toUtf8(name));
        ASSERT_TRUE(switchToNextEncoding(state).ok());
        EXPECT_EQ(stored(), name);
        EXPECT_EQ(state.Encoding, encoding);
        // Each step decodes the file's bytes again and must match a fresh decode in that encoding,
        // with LineCount following the new line count.
        EXPECT_EQ(state.Lines, decodeBookBytes(bytes, encoding).lines);
        EXPECT_EQ(state.LineCount, static_cast<int>(state.Lines.size()));
    }
    // The press after UTF-16BE deletes the key and returns to the automatic decision and its
    // lines.
    ASSERT_TRUE(switchToNextEncoding(state).ok());
    EXPECT_EQ(stored(), u"(none)");
    EXPECT_EQ(state.EncodingChoice, std::nullopt);
    EXPECT_EQ(state.Lines, automatic);
}

TEST_F(EncodingChoiceTest, ThePageStaysAtTheSamePlaceInTheFile)
{
    // A Big5 book first read as CP936 (the reader knows better) and then as Big5-HKSCS.
    const std::u16string text = test::novelText(test::kTraditional, 20000);
    const std::string bytes = test::encodeIn("Big5", text);
    ASSERT_TRUE(state.Settings.writeString(u"book.txt", u"Encoding", u"cp936").ok());
    open(bytes);
    ASSERT_EQ(state.Encoding, TextEncoding::Cp936);
    ASSERT_GT(state.LineCount, 100);
    // Takes the first line from 100 on with at least 10 units, so unit 6 lies inside it.
    int line = 100;
    while (state.Lines[static_cast<std::size_t>(line)].size() < 10)
        ++line;
    state.PageLine = line;
    state.PageChar = 7; // the seventh character of a line from the middle
    // PageChar counts from 1, so character 7 is unit 6; the byte under it is what the switches
    // must keep.
    const std::size_t offset = byteOffsetOf(bytes, TextEncoding::Cp936, {line, 6});

    ASSERT_TRUE(switchToNextEncoding(state).ok()); // GB18030
    ASSERT_TRUE(switchToNextEncoding(state).ok()); // Big5-HKSCS
    EXPECT_EQ(state.Encoding, TextEncoding::Big5Hkscs);
    EXPECT_EQ(state.PageLine, line);
    EXPECT_EQ(state.PageChar, 7);
    EXPECT_EQ(byteOffsetOf(bytes, TextEncoding::Big5Hkscs, {state.PageLine, state.PageChar - 1}), offset);
    EXPECT_EQ(state.Lines, decodeBookBytes(bytes, TextEncoding::Big5Hkscs).lines);

    // In UTF-16 the same bytes make other lines: the place is found by its bytes, not its line.
    ASSERT_TRUE(switchToNextEncoding(state).ok()); // UTF-8
    ASSERT_TRUE(switchToNextEncoding(state).ok()); // UTF-16LE
    // The same byte offset falls on another line in UTF-16, and PageChar is again that unit plus
    // one.
    const TextPosition place = positionAt(bytes, TextEncoding::Utf16LittleEndianUnmarked, offset);
    EXPECT_EQ(state.PageLine, place.line);
    EXPECT_EQ(state.PageChar, place.unit + 1);
}

TEST_F(EncodingChoiceTest, TheStoredChoiceWinsAtTheNextOpenAndTheImportCopyFollowsIt)
{
    const std::string bytes = test::encodeIn("windows-936", u"中文\r\n");
    ASSERT_TRUE(state.Settings.writeString(u"book.txt", u"Encoding", u"GB18030").ok());
    open(bytes);
    EXPECT_EQ(state.Encoding, TextEncoding::Gb18030);
    EXPECT_EQ(state.EncodingChoice, TextEncoding::Gb18030);
    // The lines are replaced before saving, so the expected bytes show the copy being written in
    // the stored GB18030 choice.
    state.Lines = {u"\U0001F600"}; // GB18030 has it, CP936 has not
    ASSERT_TRUE(saveImportCopy(state).ok());
    EXPECT_EQ(test::readBytes(dir.path() / "app" / "book.txt"), "\x94\x39\xFC\x36\r\n"s);

    // A name that is no encoding is the automatic decision.
    ASSERT_TRUE(state.Settings.writeString(u"book.txt", u"Encoding", u"Latin-1").ok());
    open(bytes);
    EXPECT_EQ(state.Encoding, TextEncoding::Cp936);
    EXPECT_EQ(state.EncodingChoice, std::nullopt);
}

TEST_F(EncodingChoiceTest, ABookThatCannotBeReadAgainStaysAsItWas)
{
    open(test::encodeIn("windows-936", u"中文\r\n"));
    const std::vector<std::u16string> lines = state.Lines.decodedCopy();
    // With the file gone the new decode fails, and the lines, the choice and the settings must all
    // stay as they were.
    std::filesystem::remove(dir.path() / "book.txt");
    EXPECT_FALSE(switchToNextEncoding(state).ok());
    EXPECT_EQ(state.Lines, lines);
    EXPECT_EQ(state.EncodingChoice, std::nullopt);
    EXPECT_EQ(stored(), u"(none)");
}

} // namespace
} // namespace wenlark
