#include "base/BookEncoding.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Converter.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

using namespace std::string_literals;

std::string utf16Bytes(std::u16string_view text, bool bigEndian)
{
    std::string bytes;
    for (const char16_t unit : text) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

std::string encodeIn(const char* converter, std::u16string_view text)
{
    const ConverterPtr encoder = openEncoder(converter);
    return encodeWith(encoder.get(), text);
}

// A novel-like text: chapter titles, indented paragraphs, dialogue in
// quotes, drawn from `characters` by a fixed pseudo-random sequence.
std::u16string novelText(std::u16string_view characters, std::size_t units, std::u16string_view rare = {})
{
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    std::u16string text;
    int chapter = 0;
    while (text.size() < units) {
        if (next(12) == 0) {
            text += u"第" + std::u16string(1, u"一二三四五六七八九十"[chapter++ % 10]) + u"回\n";
            continue;
        }
        text += u"\u3000\u3000";
        const bool dialogue = next(3) == 0;
        if (dialogue)
            text += u"\u201C";
        for (std::uint32_t sentence = 0, count = 1 + next(4); sentence < count; ++sentence) {
            for (std::uint32_t i = 0, length = 6 + next(14); i < length; ++i)
                text += characters[next(static_cast<std::uint32_t>(characters.size()))];
            if (!rare.empty() && next(2) == 0)
                text += rare.substr(2 * next(static_cast<std::uint32_t>(rare.size() / 2)), 2);
            text += u"，。！？"[next(4)];
        }
        if (dialogue)
            text += u"\u201D";
        text += u"\n";
    }
    return text;
}

constexpr std::u16string_view kSimplified =
    u"的一是了我不人在他有这个上们来到时大地为子中你说生国年着就那和要她出也得里后自以会家可下而过天去能对小多然"
    u"于心学么之都好看起发当没成只如事把还用第样道想作种开美总从无情己面最女但现前些所同日手又行意动方期它头经长"
    u"儿回位分爱老因很给名法间斯知世什两次使身者被高已亲其进此话常与活正感见明问力理尔点文几定本公特做外孩相西果"
    u"走将月十实向声车全信重三机工物气每并别真打太新比才便夫再书部水像眼等体却加电主界门利海受听表德少克代员许稜";
constexpr std::u16string_view kTraditional =
    u"的一是了我不人在他有這個上們來到時大地為子中你說生國年著就那和要她出也得裡後自以會家可下而過天去能對小多然"
    u"於心學麼之都好看起發當沒成只如事把還用第樣道想作種開美總從無情己面最女但現前些所同日手又行意動方期它頭經長"
    u"兒回位分愛老因很給名法間斯知世什兩次使身者被高已親其進此話常與活正感見明問力理爾點文幾定本公特做外孩相西果"
    u"走將月十實向聲車全信重三機工物氣每並別真打太新比才便夫再書部水像眼等體卻加電主界門利海受聽表德少克代員許";
// Characters GB18030 writes in four bytes: extension A and a supplementary plane.
constexpr std::u16string_view kFourByteCharacters = u"\u3400\u3401\u4DB5\u4DB4\U00020000\U0002A6D6";
// Characters only Big5-HKSCS has: Cantonese words of Hong Kong novels.
constexpr std::u16string_view kHongKongCharacters = u"\u35CE\u35CE\u5605\u5605\u5187\u5187\u4E6A\u4E6A";

TEST(BookEncoding, DecidesByTheStepsInOrder)
{
    using enum TextEncoding;
    using Step = EncodingStep;
    const std::u16string chinese = u"第一回\r\n\u3000\u3000甄士隐梦幻识通灵，贾雨村风尘怀闺秀。“你好！”\r\n";
    struct Row {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
        EncodingStep step;
    };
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
        {"UTF-8 cut by the end of the file: CP936, as ever", "\xE4\xB8\xAD\xE6\x96"s, Cp936, Step::Gbk},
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
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const EncodingDecision decision = decideBookEncoding(row.bytes);
        EXPECT_EQ(decision.encoding, row.encoding);
        EXPECT_EQ(decision.step, row.step);
    }
}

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
        const EncodingDecision decision = decideBookEncoding(row.bytes, row.choice);
        EXPECT_EQ(decision.encoding, row.encoding);
        EXPECT_EQ(decision.step, EncodingStep::Choice);
    }
}

TEST(BookEncoding, AStartCutShortIsNoFault)
{
    // A large book is decided on its start, which may end inside a character.
    const std::string utf8 = toUtf8(novelText(kSimplified, 2000));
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
        for (const std::size_t size : {form.bytes.size(), std::size_t{10240}, std::size_t{1024}}) {
            SCOPED_TRACE(std::string(form.what) + ", " + std::to_string(size) + " bytes");
            const std::string bytes = form.bytes.substr(0, size);
            const TextEncoding decided = decideBookEncoding(bytes).encoding;
            // A UTF-8 file cut inside a character is CP936, as it always was.
            const bool utf8CutInside = form.expected == Utf8 && !isValidUtf8(bytes);
            if (utf8CutInside)
                continue;
            // The start of a GB18030 text may hold no four-byte character: GBK reads it alike.
            const bool gbkPart = form.expected == Gb18030 && decided == Cp936 &&
                                 decodeWith("windows-936", bytes) == decodeWith("gb18030", bytes);
            if (!gbkPart)
                EXPECT_EQ(decided, form.expected);
            EXPECT_EQ(decodeWith(converterNameOf(decided), bytes), decodeWith(form.converter, bytes));
        }
    }
}

TEST(BookEncoding, NamesAndTheCycle)
{
    using enum TextEncoding;
    std::vector<std::string> cycle;
    std::optional<TextEncoding> choice;
    do {
        choice = nextEncodingChoice(choice);
        cycle.emplace_back(choice ? encodingNameOf(*choice) : "automatic");
        if (choice)
            EXPECT_EQ(encodingNamed(encodingNameOf(*choice)), choice);
    } while (choice && cycle.size() < 10);
    EXPECT_EQ(cycle, (std::vector<std::string>{"CP936", "GB18030", "Big5-HKSCS", "UTF-8", "UTF-16LE", "UTF-16BE",
                                               "automatic"}));
    EXPECT_EQ(encodingNameOf(Utf8WithMark), "UTF-8");
    EXPECT_EQ(encodingNameOf(Utf16BigEndian), "UTF-16BE");
    EXPECT_EQ(nextEncodingChoice(Utf8WithMark), Utf16LittleEndianUnmarked);
    EXPECT_EQ(encodingNamed("big5-hkscs"), Big5Hkscs);
    EXPECT_EQ(encodingNamed("Big5"), std::nullopt);
    EXPECT_EQ(encodingNamed(""), std::nullopt);
}

} // namespace
} // namespace wenlark
