#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace wenlark {

// A number as a chapter heading writes it, read from the start of a text.
struct ChapterNumber {
    long value = 0;
    // The characters the number took.
    std::size_t length = 0;
};

// The largest number a heading is taken to carry; longer runs are not numbers.
inline constexpr long ChapterNumberLimit = 99'999'999;

// Reads the number at the start of `text`: Arabic or full-width digits;
// Chinese numerals with 零〇○, 一…九, 两/兩, the financial forms 壹贰叁…,
// the units 十百千万 and 拾佰仟, and 廿卅卌; or Chinese digits read one by one
// (九九 is 99, 一○○ is 100, 一二零 is 120). Nothing when the text does not
// start with a number or the number exceeds ChapterNumberLimit.
std::optional<ChapterNumber> readChapterNumber(std::u16string_view text);

} // namespace wenlark
