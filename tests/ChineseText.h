#pragma once

// Chinese text for the encoding tests, made here rather than read from files:
// novel-like paragraphs in simplified and traditional characters, and their
// bytes in the encodings books come in.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Converter.h"

namespace wenlark::test {

inline std::string utf16Bytes(std::u16string_view text, bool bigEndian)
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

inline std::string encodeIn(const char* converter, std::u16string_view text)
{
    const ConverterPtr encoder = openEncoder(converter);
    return encodeWith(encoder.get(), text);
}

// A novel-like text: chapter titles, indented paragraphs, dialogue in
// quotes, drawn from `characters` by a fixed pseudo-random sequence.
inline std::u16string novelText(std::u16string_view characters, std::size_t units, std::u16string_view rare = {})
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

inline constexpr std::u16string_view kSimplified =
    u"的一是了我不人在他有这个上们来到时大地为子中你说生国年着就那和要她出也得里后自以会家可下而过天去能对小多然"
    u"于心学么之都好看起发当没成只如事把还用第样道想作种开美总从无情己面最女但现前些所同日手又行意动方期它头经长"
    u"儿回位分爱老因很给名法间斯知世什两次使身者被高已亲其进此话常与活正感见明问力理尔点文几定本公特做外孩相西果"
    u"走将月十实向声车全信重三机工物气每并别真打太新比才便夫再书部水像眼等体却加电主界门利海受听表德少克代员许稜";
inline constexpr std::u16string_view kTraditional =
    u"的一是了我不人在他有這個上們來到時大地為子中你說生國年著就那和要她出也得裡後自以會家可下而過天去能對小多然"
    u"於心學麼之都好看起發當沒成只如事把還用第樣道想作種開美總從無情己面最女但現前些所同日手又行意動方期它頭經長"
    u"兒回位分愛老因很給名法間斯知世什兩次使身者被高已親其進此話常與活正感見明問力理爾點文幾定本公特做外孩相西果"
    u"走將月十實向聲車全信重三機工物氣每並別真打太新比才便夫再書部水像眼等體卻加電主界門利海受聽表德少克代員許";
// Characters GB18030 writes in four bytes: extension A and a supplementary plane.
inline constexpr std::u16string_view kFourByteCharacters = u"\u3400\u3401\u4DB5\u4DB4\U00020000\U0002A6D6";
// Characters only Big5-HKSCS has: Cantonese words of Hong Kong novels.
inline constexpr std::u16string_view kHongKongCharacters = u"\u35CE\u35CE\u5605\u5605\u5187\u5187\u4E6A\u4E6A";

} // namespace wenlark::test
