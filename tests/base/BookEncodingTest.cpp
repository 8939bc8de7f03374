/*
 * Tests how decideBookEncoding picks a text encoding for a book's bytes, and reports both the
 * encoding and the EncodingStep that settled it. A table of short byte strings covers each step
 * (byte-order mark, unmarked UTF-16, UTF-8, four-byte GB18030, GBK and the fallback), along with
 * NULs, cut sequences and empty input. PiecewiseEncodingDecision is fed the same bytes in pieces
 * cut after line breaks, with the last piece flagged, and must reach the whole text's decision.
 * Further tests cover a reader's chosen encoding, a start cut inside a character, whole generated
 * novels in several forms, and the encoding names with their choice cycle.
 */
#include "base/BookEncoding.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChineseText.h"
#include "base/Converter.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

using namespace std::string_literals;

using namespace test;

TEST(BookEncoding, DecidesByTheStepsInOrder)
{
    using enum TextEncoding;
    using Step = EncodingStep;
    // A line shaped like a novel's opening, with CR LF and two ideographic spaces. Several rows
    // below reuse it as UTF-16 in both byte orders, as UTF-8 and as GBK.
    const std::u16string chinese = u"第一回\r\n\u3000\u3000甄士隐梦幻识通灵，贾雨村风尘怀闺秀。“你好！”\r\n";
    // Each row has a label for SCOPED_TRACE, the input bytes, and the encoding and step expected
    // for them.
    struct Row {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
        EncodingStep step;
    };
    // The s suffix makes each literal a std::string that keeps embedded NULs, which a bare char
    // pointer would stop at. Rows marked "as ever" pin the decision the code makes today for
    // inputs that could be read either way.
    const std::vector<Row> rows = {
        {"a UTF-8 mark", "\xEF\xBB\xBF\xD6\xD0"s, Utf8WithMark, Step::Mark},
        {"a UTF-16 LE mark", "\xFF\xFE\x2D\x4E"s, Utf16LittleEndian, Step::Mark},
        {"a UTF-16 BE mark", "\xFE\xFF\x4E\x2D"s, Utf16BigEndian, Step::Mark},
        {"UTF-16 LE without a mark", utf16Bytes(chinese, false), Utf16LittleEndianUnmarked, Step::Utf16WithoutMark},
        {"UTF-16 BE without a mark", utf16Bytes(chinese, true), Utf16BigEndianUnmarked, Step::Utf16WithoutMark},
        {"UTF-16 LE without ASCII in its first line", utf16Bytes(u"甄士隐梦幻识通灵" + chinese, false),
         Utf16LittleEndianUnmarked, Step::Utf16WithoutMark},
        {"ASCII padded with NULs reads both ways: as ever", "chapter one\0\0\0\0"s, Cp936, Step::Gbk},
        {"UTF-8, then a NUL", toUtf8(chinese) + "\0\xC3\x28"s, Utf8, Step::Utf8},
        {"GBK, then a NUL", encodeIn("windows-936", chinese) + "\0\0"s, Cp936, Step::Gbk},
        {"a three-byte file with a NUL", "a\0b"s, Cp936, Step::Gbk},
        {"a three-byte file of UTF-8", "\xE4\xB8\xAD"s, Utf8, Step::Utf8},
        {"a three-byte file, not UTF-8",
         "\xD6\xD0"
         "a"s,
         Cp936, Step::Gbk},
        {"valid UTF-8", toUtf8(chinese), Utf8, Step::Utf8},
        {"ASCII only", "Chapter 1\r\n"s, Cp936, Step::Gbk},
        {"empty", ""s, Cp936, Step::Gbk},
        {"invalid UTF-8 that is GBK", encodeIn("windows-936", chinese), Cp936, Step::Gbk},
        {"UTF-8 cut by the end of the file", "\xE4\xB8\xAD\xE6\x96"s, Utf8, Step::Utf8},
        {"UTF-8 cut by the end that CP936 reads without a loss: as ever", "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8"s, Cp936,
         Step::Gbk},
        {"a cut sequence after ASCII alone: as ever", "abcd\xF0\x9F\x98"s, Cp936, Step::Gbk},
        {"a single 0x80, the euro sign of CP936", "abc\x80"s, Cp936, Step::Gbk},
        {"a lone four-byte sequence", "\x81\x30\x81\x30"s, Gb18030, Step::FourByteGb18030},
        {"a four-byte sequence among GBK", "\xD6\xD0\x95\x32\x82\x36\xCE\xC4"s, Gb18030, Step::FourByteGb18030},
        {"a four-byte sequence cut by the end", "\xD6\xD0\x95\x32\x82\x36\xCE\xC4\x81\x30"s, Gb18030,
         Step::FourByteGb18030},
        {"an unassigned four-byte sequence", "\xD6\xD0\x85\x30\x81\x30"s, Cp936, Step::Fallback},
        {"a digit after a lead is no four-byte sequence",
         "\xD6\xD0\x81\x30"
         "ab"s,
         Cp936, Step::Fallback},
        {"a four-byte start cut by the end", "\xD6\xD0\x81\x30"s, Cp936, Step::Gbk},
        {"a Big5 window", encodeIn("Big5", novelText(kTraditional, 4000)), Big5Hkscs, Step::Gbk},
        {"Big5 cut in its last pair", encodeIn("Big5", novelText(kTraditional, 4000)) + "\xA4"s, Big5Hkscs, Step::Gbk},
        {"0xFF, a private character of CP936", "\xD6\xD0\xFF"s, Cp936, Step::Gbk},
        {"a trail byte GBK never has", "\xD6\xD0\x81\x7F"s, Cp936, Step::Fallback},
    };
    // Every row runs even if an earlier one fails. SCOPED_TRACE tags each failure with the row's
    // label.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The call gets the bytes alone, with no reader's choice.
        const EncodingDecision decision = decideBookEncoding(row.bytes);
        // Both the encoding and the step are checked. Two steps can reach the same encoding: for
        // example, "ASCII only", "empty" and "invalid UTF-8 that is GBK" all give Cp936 through
        // Step::Gbk, while the fallback rows give Cp936 through Step::Fallback.
        EXPECT_EQ(decision.encoding, row.encoding);
        EXPECT_EQ(decision.step, row.step);
    }
}

// A text decided piece by piece, each piece ending after a line break,
// decides as the whole text does: the later pieces can overturn what the
// first said (ASCII first, then UTF-8 or GBK; UTF-8 first, then GBK).
TEST(BookEncoding, PieceByPieceDecidesAsTheWholeText)
{
    using enum TextEncoding;
    // Two ASCII lines, each ending in a line break, so the pieces can split between them.
    const std::string ascii = "Chapter one\r\nIt was a dark night.\n";
    // One line ending in CR LF, so that a piece boundary falls after its LF even when it is
    // repeated.
    const std::u16string chinese = u"\u3000\u3000甄士隐梦幻识通灵，贾雨村风尘怀闺秀。\r\n";
    const std::string utf8 = toUtf8(chinese);
    const std::string gbk = encodeIn("windows-936", chinese);
    // Short lines, so that the detector's window spans many pieces.
    std::u16string traditional = novelText(kTraditional, 4000);
    // A LF is inserted after every 30 characters. Each insert shifts the rest of the text by one,
    // so stepping by 31 keeps 30 original characters per line: LFs land at 30, 61, 92, and so on.
    for (std::size_t at = 30; at < traditional.size(); at += 31)
        traditional.insert(at, 1, u'\n');
    // The short-lined traditional text in Big5, used to check that the detector's window reaches
    // across many pieces.
    const std::string big5 = encodeIn("Big5", traditional);
    struct Row {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
    };
    // Rows where a later piece must overturn what the earlier pieces suggested, plus cut and
    // unreadable endings.
    const std::vector<Row> rows = {
        {"ASCII only", ascii + ascii, Cp936},
        {"ASCII, then UTF-8", ascii + ascii + utf8, Utf8},
        {"ASCII, then GBK", ascii + gbk, Cp936},
        {"UTF-8, then GBK", utf8 + utf8 + gbk, Cp936},
        {"GBK, then UTF-8", gbk + utf8 + utf8, Cp936},
        {"UTF-8, then a byte neither reads", utf8 + "\xFF\xFE\n"s, Cp936},
        {"GBK, then a four-byte sequence", gbk + gbk + "\xD6\xD0\x95\x32\x82\x36\n"s, Gb18030},
        {"GBK, then a trail GBK never has", gbk + "\xD6\xD0\x81\x7F\n"s, Cp936},
        {"Big5 after ASCII: the detector reads across pieces", ascii + big5, Big5Hkscs},
        {"UTF-8 cut by the end", utf8 + utf8 + "\xE4\xB8"s, Utf8},
        {"UTF-8 cut where CP936 reads it all: as ever", ascii + "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8"s, Cp936},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The whole-text decision is checked first, and its failure is labelled "the fixture
        // itself". This tells a wrong table row apart from a piecewise mismatch.
        const EncodingDecision whole = decideBookEncoding(row.bytes);
        EXPECT_EQ(whole.encoding, row.encoding) << "the fixture itself";
        // One line a piece gives the most pieces. With 1000 lines a piece, most rows become one
        // final piece, which tests a decision made from a single add.
        for (const std::size_t linesAPiece : {1, 3, 1000}) {
            SCOPED_TRACE(std::to_string(linesAPiece) + " lines a piece");
            PiecewiseEncodingDecision pieces;
            std::size_t start = 0;
            std::size_t lines = 0;
            for (std::size_t at = 0; at < row.bytes.size(); ++at) {
                // A piece ends after every linesAPiece-th LF; the counter only advances on an LF
                // because of the short circuit. A LF that is the last byte never ends a piece, so
                // the final add below always gets at least one byte when the text is not empty.
                // Example: with 3 lines a piece, cuts fall after the 3rd, 6th, 9th LF, and so on.
                if (row.bytes[at] == '\n' && ++lines % linesAPiece == 0 && at + 1 < row.bytes.size()) {
                    // false says more pieces follow, so a sequence cut by this piece's end must
                    // not yet count as cut by the end of the file.
                    pieces.add(std::string_view(row.bytes).substr(start, at + 1 - start), false);
                    start = at + 1;
                }
            }
            // The remainder after the last cut is added with true, marking the end of the text.
            // When no cut was made, the remainder is the whole text.
            pieces.add(std::string_view(row.bytes).substr(start), true);
            // decision() is read only after the last piece. It must match the whole text in step
            // as well as encoding.
            EXPECT_EQ(pieces.decision().encoding, whole.encoding);
            EXPECT_EQ(pieces.decision().step, whole.step);
        }
    }
}

// A reader's choice always decides, with Step::Choice. A mark that agrees with the choice turns it
// into its marked form: a UTF-8 choice over a UTF-8 mark gives Utf8WithMark, and an unmarked LE
// choice over an LE mark gives Utf16LittleEndian. A mark that disagrees is ignored, as with a
// GB18030 choice over a UTF-8 mark, or a BE choice over an LE mark.
TEST(BookEncoding, TheReadersChoiceWinsAndSkipsAMarkThatAgrees)
{
    using enum TextEncoding;
    struct Row {
        std::string bytes;
        TextEncoding choice;
        TextEncoding encoding;
    };
    const Row rows[] = {
        {"\xE4\xB8\xAD"s, Cp936, Cp936},
        {"\xEF\xBB\xBF\xE4\xB8\xAD"s, Utf8, Utf8WithMark},
        {"\xEF\xBB\xBF\xE4\xB8\xAD"s, Gb18030, Gb18030},
        {"\xFF\xFE\x2D\x4E"s, Utf16LittleEndianUnmarked, Utf16LittleEndian},
        {"\xFF\xFE\x2D\x4E"s, Utf16BigEndianUnmarked, Utf16BigEndianUnmarked},
        {"\xFE\xFF\x4E\x2D"s, Utf16BigEndian, Utf16BigEndian},
        {"\xD6\xD0"s, Big5Hkscs, Big5Hkscs},
    };
    for (const Row& row : rows) {
        // The second argument is the reader's choice; the first row shows the choice winning even
        // over bytes that are valid UTF-8.
        const EncodingDecision decision = decideBookEncoding(row.bytes, row.choice);
        EXPECT_EQ(decision.encoding, row.encoding);
        EXPECT_EQ(decision.step, EncodingStep::Choice);
    }
}

TEST(BookEncoding, AStartCutShortIsNoFault)
{
    // A large book is decided on its start, which may end inside a character.
    const std::string utf8 = toUtf8(novelText(kSimplified, 2000));
    // One to three bytes are dropped from the end, so some cuts fall inside a multi-byte
    // character. The third argument true marks the bytes as only the start of the book, so an
    // unfinished last character must not stop it reading as UTF-8.
    for (std::size_t cut = 1; cut <= 3; ++cut) {
        const std::string start = utf8.substr(0, utf8.size() - cut);
        EXPECT_EQ(decideBookEncoding(start, std::nullopt, true).encoding, TextEncoding::Utf8);
    }
}

// Each form of a generated novel, whole and cut to 10 KB and 1 KB, is decided
// right and decodes to what the converter that made it gives back.
TEST(BookEncoding, OtherFormsOfANovelReadAsTheirConverterReadsThem)
{
    using enum TextEncoding;
    // The simplified text shared by the UTF-16, GBK and UTF-8 forms.
    const std::u16string simplified = novelText(kSimplified, 150000);
    const struct Form {
        const char* what;
        std::string bytes;
        const char* converter;
        TextEncoding expected;
    } forms[] = {
        {"GB18030 with four-byte characters", encodeIn("gb18030", novelText(kSimplified, 150000, kFourByteCharacters)),
         "gb18030", Gb18030},
        {"Big5", encodeIn("Big5", novelText(kTraditional, 150000)), "Big5", Big5Hkscs},
        {"Big5-HKSCS", encodeIn("ibm-1375", novelText(kTraditional, 150000, kHongKongCharacters)), "ibm-1375",
         Big5Hkscs},
        {"UTF-16LE", utf16Bytes(simplified, false), "UTF-16LE", Utf16LittleEndianUnmarked},
        {"UTF-16BE", utf16Bytes(simplified, true), "UTF-16BE", Utf16BigEndianUnmarked},
        {"GBK", encodeIn("windows-936", simplified), "windows-936", Cp936},
        {"UTF-8", toUtf8(simplified), "UTF-8", Utf8},
    };
    for (const Form& form : forms) {
        // Each form is decided whole and cut to 10240 and 1024 bytes. substr copies the whole
        // string when size is past its end.
        for (const std::size_t size : {form.bytes.size(), std::size_t{10240}, std::size_t{1024}}) {
            SCOPED_TRACE(std::string(form.what) + ", " + std::to_string(size) + " bytes");
            const std::string bytes = form.bytes.substr(0, size);
            const TextEncoding decided = decideBookEncoding(bytes).encoding;
            // The start of a GB18030 text may hold no four-byte character: GBK reads it alike.
            const bool gbkPart = form.expected == Gb18030 && decided == Cp936 &&
                                 decodeWith("windows-936", bytes) == decodeWith("gb18030", bytes);
            if (!gbkPart)
                EXPECT_EQ(decided, form.expected);
            // Whatever was decided, its converter must decode the bytes to the same text as the
            // converter that made them. So even an allowed Cp936 decision still has to read the
            // bytes the same way.
            EXPECT_EQ(decodeWith(converterNameOf(decided), bytes), decodeWith(form.converter, bytes));
        }
    }
}

TEST(BookEncoding, NamesAndTheCycle)
{
    using enum TextEncoding;
    // Collects the display names met while stepping through the choices; an empty choice is
    // recorded as "automatic".
    std::vector<std::string> cycle;
    std::optional<TextEncoding> choice;
    // Starts from nullopt (automatic) and steps with nextEncodingChoice. The loop ends on the
    // return to nullopt, or after 10 entries so a cycle that never returns still stops.
    do {
        choice = nextEncodingChoice(choice);
        cycle.emplace_back(choice ? encodingNameOf(*choice) : "automatic");
        // Each listed name must map back to its own choice.
        if (choice)
            EXPECT_EQ(encodingNamed(encodingNameOf(*choice)), choice);
    } while (choice && cycle.size() < 10);
    // Six named encodings in this order, then back to automatic.
    EXPECT_EQ(cycle, (std::vector<std::string>{"CP936", "GB18030", "Big5-HKSCS", "UTF-8", "UTF-16LE", "UTF-16BE",
                                               "automatic"}));
    // Marked forms share the name of their unmarked form.
    EXPECT_EQ(encodingNameOf(Utf8WithMark), "UTF-8");
    EXPECT_EQ(encodingNameOf(Utf16BigEndian), "UTF-16BE");
    // Stepping from a marked form continues as from its unmarked form: after UTF-8 comes UTF-16LE.
    EXPECT_EQ(nextEncodingChoice(Utf8WithMark), Utf16LittleEndianUnmarked);
    // Names are matched without regard to case. "Big5" is not a name of any choice, and an empty
    // name gives nullopt.
    EXPECT_EQ(encodingNamed("big5-hkscs"), Big5Hkscs);
    EXPECT_EQ(encodingNamed("Big5"), std::nullopt);
    EXPECT_EQ(encodingNamed(""), std::nullopt);
}

} // namespace
} // namespace wenlark
