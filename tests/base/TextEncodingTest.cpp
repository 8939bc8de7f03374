/*
 * Tests detectTextEncoding and the streaming EncodingDetector. Marks at the very start decide
 * first. After that, the bytes up to the first NUL must be valid UTF-8 with at least one non-ASCII
 * sequence to count as Utf8, and everything else, empty input included, is Cp936. One table is run
 * both whole and fed in pieces of several sizes, so the answer cannot depend on where the input is
 * split. A second test checks which inputs let the detector decide before the end.
 */
#include "base/TextEncoding.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace wenlark {
namespace {

using namespace std::string_literals;

// catches names what a wrong answer on this case would reveal; it is shown as the trace of any
// failure.
struct DetectCase {
    std::string bytes;
    TextEncoding expected;
    const char* catches;
};

std::vector<DetectCase> detectCases()
{
    using enum TextEncoding;
    // For example, "\xE4\xB8\x80\xFF" is valid for three bytes and then breaks, so it is Cp936.
    // The same three bytes followed by a NUL and then invalid bytes are Utf8.
    return {
        {.bytes = ""s, .expected = Cp936, .catches = "empty input"},
        {.bytes = "Chapter 1\r\n"s, .expected = Cp936, .catches = "pure ASCII is valid UTF-8 but not UTF-8 text"},
        {.bytes = "\xD6\xD0\xCE\xC4"s, .expected = Cp936, .catches = "GBK"},
        {.bytes = "\xE4\xB8\x80"s, .expected = Utf8, .catches = "three bytes of UTF-8 are no mark"},
        {.bytes = "a\xC3\xA9\xE4\xB8\x80\xF0\x9F\x98\x80z"s,
         .expected = Utf8,
         .catches = "sequences of 2, 3 and 4 bytes, cut anywhere by the pieces"},
        {.bytes = "\xE4\xB8\x80\xFF"s, .expected = Cp936, .catches = "one bad byte at the very end"},
        {.bytes = "\xE4\xB8\x80\xE4\xB8"s, .expected = Cp936, .catches = "a sequence cut by the end"},
        {.bytes = "abcd\xF0\x9F\x98"s, .expected = Cp936, .catches = "a four-byte sequence cut by the end"},
        {.bytes = "\xE4\xB8\x80\xB8"s, .expected = Cp936, .catches = "a stray trail byte"},
        {.bytes = "\xC0\xAF\xE4\xB8\x80"s, .expected = Cp936, .catches = "an overlong"},
        {.bytes = "\xE4\xB8\x80\xED\xA0\x80"s, .expected = Cp936, .catches = "an encoded surrogate"},
        {.bytes = "\xF8\x88\x80\x80\x80"s, .expected = Cp936, .catches = "a five-byte lead"},
        // Marks decide first, whatever follows them.
        {.bytes = "\xEF\xBB\xBF"s, .expected = Utf8WithMark, .catches = "the UTF-8 mark alone"},
        {.bytes = "\xEF\xBB\xBF\xD6\xD0\xFF"s, .expected = Utf8WithMark, .catches = "bytes after the mark have no say"},
        {.bytes = "\xFF\xFE"s, .expected = Utf16LittleEndian, .catches = "the UTF-16 LE mark alone"},
        {.bytes = "\xFF\xFE\x00\x4E"s, .expected = Utf16LittleEndian, .catches = "UTF-16 LE"},
        {.bytes = "\xFE\xFF\x4E\x00"s, .expected = Utf16BigEndian, .catches = "UTF-16 BE"},
        {.bytes = "\xEF\xBB"s, .expected = Cp936, .catches = "a mark cut by the end is no mark"},
        {.bytes = "\xEF\xBB"
                  "a"s,
         .expected = Cp936,
         .catches = "a mark's start, then something else"},
        {.bytes = "\xFF"s, .expected = Cp936, .catches = "one byte of a UTF-16 mark"},
        {.bytes = "a\xFF\xFE"s, .expected = Cp936, .catches = "a mark counts only at the start"},
        // The text ends at the first NUL.
        {.bytes = "\xED\x95\x9C\0\xC3\x28"s, .expected = Utf8, .catches = "bytes that are not UTF-8 after a NUL"},
        {.bytes = "\xC3\x28\0\xE4\xB8\x80"s, .expected = Cp936, .catches = "bytes that are not UTF-8 before a NUL"},
        {.bytes = "abc\0\xE4\xB8\x80"s, .expected = Cp936, .catches = "only ASCII before a NUL"},
        {.bytes = "\xE4\xB8\0\x80"s, .expected = Cp936, .catches = "a NUL cuts a sequence"},
        {.bytes = "\0\xFF\xFE"s, .expected = Cp936, .catches = "a NUL before a mark"},
        {.bytes = "\xEF\xBB\0"s, .expected = Cp936, .catches = "a NUL inside what could have been a mark"},
        {.bytes = "\xFF\xFE\0\0"s, .expected = Utf16LittleEndian, .catches = "a mark is not cut by a NUL after it"},
    };
}

TEST(TextEncoding, TheSameBytesGetTheSameAnswerWhateverThePieces)
{
    for (const DetectCase& c : detectCases()) {
        SCOPED_TRACE(c.catches);
        EXPECT_EQ(detectTextEncoding(c.bytes), c.expected) << "whole";
        // Pieces of size 1 split every multibyte sequence and every mark between feed calls, so
        // the detector must carry partial bytes over from one call to the next.
        for (const size_t pieceSize : {1u, 2u, 3u, 7u}) {
            EncodingDetector detector;
            // substr clamps at the end, so the last piece may be shorter than pieceSize.
            for (size_t at = 0; at < c.bytes.size(); at += pieceSize)
                detector.feed(std::string_view(c.bytes).substr(at, pieceSize));
            // finish settles input that was still open, such as "\xE4\xB8\x80", which the second
            // test shows is undecided after feed alone.
            detector.finish();
            EXPECT_EQ(detector.encoding(), c.expected) << "pieces of " << pieceSize;
        }
    }
}

// An answer is given early only where no later byte could change it.
TEST(TextEncoding, DecidesAsSoonAsTheRestCannotMatter)
{
    // A reader stops at the decision, so it must come early for CP936 and a
    // mark, and never early for text that is UTF-8 so far.
    struct Case {
        std::string firstBytes;
        // nullopt expects decided() to be false and encoding() to be empty.
        std::optional<TextEncoding> expected; // none: still open
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.firstBytes = "\xD6\xD0\xCE\xC4"s, .expected = TextEncoding::Cp936, .catches = "GBK fails at once"},
        {.firstBytes = "\xFE\xFF"s, .expected = TextEncoding::Utf16BigEndian, .catches = "a whole mark"},
        {.firstBytes = "\xE4\xB8\x80\0"s, .expected = TextEncoding::Utf8, .catches = "a NUL ends the text"},
        {.firstBytes = "abc\0"s, .expected = TextEncoding::Cp936, .catches = "a NUL after ASCII"},
        {.firstBytes = "\xE4\xB8\x80"s, .expected = std::nullopt, .catches = "UTF-8 so far can still break"},
        {.firstBytes = "abc"s, .expected = std::nullopt, .catches = "ASCII so far can still become UTF-8"},
        {.firstBytes = "\xEF\xBB"s, .expected = std::nullopt,
         .catches = "a mark's first bytes wait for the rest"},
        {.firstBytes = ""s, .expected = std::nullopt, .catches = "nothing yet"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A fresh detector for each case, so no earlier decision carries over.
        EncodingDetector detector;
        detector.feed(c.firstBytes);
        EXPECT_EQ(detector.decided(), c.expected.has_value()) << c.catches;
        EXPECT_EQ(detector.encoding(), c.expected) << c.catches;
        // Nothing fed after the decision changes it.
        detector.feed("\xFF\xFF"s);
        // Cases that were still open are not checked after the extra bytes, since those bytes may
        // decide them.
        if (c.expected) {
            EXPECT_EQ(detector.encoding(), c.expected) << c.catches << ", fed more";
        }
    }
}

} // namespace
} // namespace wenlark
