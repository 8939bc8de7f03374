/*
 * Reads the chapter number at the start of a UTF-16 text. readChapterNumber uses the Arabic reader
 * when the first character is an ASCII or full-width digit, and the Chinese reader otherwise.
 * Small classifiers give each character's value as a digit, a unit, a one-sign tens or the
 * ten-thousand. The Chinese reader first measures the run of numeral characters, then reads it
 * either digit by digit or by units. Both readers give nothing once the value passes
 * ChapterNumberLimit.
 */
#include "document/ChapterNumber.h"

namespace wenlark {

namespace {

// The value of a Chinese digit, or -1.
int chineseDigit(char16_t c)
{
    switch (c) {
    case u'零':
    case u'〇':
    case u'○': return 0;
    case u'一':
    case u'壹': return 1;
    case u'二':
    case u'贰':
    case u'貳':
    case u'两':
    case u'兩': return 2;
    case u'三':
    case u'叁':
    case u'參': return 3;
    case u'四':
    case u'肆': return 4;
    case u'五':
    case u'伍': return 5;
    case u'六':
    case u'陆':
    case u'陸': return 6;
    case u'七':
    case u'柒': return 7;
    case u'八':
    case u'捌': return 8;
    case u'九':
    case u'玖': return 9;
    default: return -1;
    }
}

// The value of a unit inside a number (十百千), or 0.
int chineseUnit(char16_t c)
{
    switch (c) {
    case u'十':
    case u'拾': return 10;
    case u'百':
    case u'佰': return 100;
    case u'千':
    case u'仟': return 1000;
    default: return 0;
    }
}

// The tens written as one sign: 廿 20, 卅 30, 卌 40; else 0.
int chineseTens(char16_t c)
{
    switch (c) {
    case u'廿': return 20;
    case u'卅': return 30;
    case u'卌': return 40;
    default: return 0;
    }
}

bool isTenThousand(char16_t c)
{
    return c == u'万' || c == u'萬';
}

int arabicDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'０' && c <= u'９')
        return c - u'０';
    return -1;
}

std::optional<ChapterNumber> readArabic(std::u16string_view text)
{
    long value = 0;
    std::size_t length = 0;
    while (length < text.size() && arabicDigit(text[length]) >= 0) {
        value = value * 10 + arabicDigit(text[length]);
        // The check runs at each digit, so a run longer than the limit allows gives nothing rather
        // than a shorter number.
        if (value > ChapterNumberLimit)
            return std::nullopt;
        ++length;
    }
    if (length == 0)
        return std::nullopt;
    // length is the count of characters read: "12章" gives value 12 and length 2.
    return ChapterNumber{value, length};
}

std::optional<ChapterNumber> readChinese(std::u16string_view text)
{
    std::size_t length = 0;
    bool hasUnit = false;
    while (length < text.size()) {
        const char16_t c = text[length];
        if (chineseDigit(c) < 0 && chineseUnit(c) == 0 && chineseTens(c) == 0 && !isTenThousand(c))
            break;
        // Any unit, one-sign tens or 万 in the run makes it a positional number; a run of digits
        // alone is read one by one.
        hasUnit = hasUnit || chineseDigit(c) < 0;
        ++length;
    }
    if (length == 0)
        return std::nullopt;
    const std::u16string_view run = text.substr(0, length);
    long value = 0;
    if (!hasUnit) {
        // Digit by digit: 九九, 一○○.
        for (const char16_t c : run) {
            value = value * 10 + chineseDigit(c);
            if (value > ChapterNumberLimit)
                return std::nullopt;
        }
        return ChapterNumber{value, length};
    }
    long total = 0;   // the ten-thousands already closed
    long section = 0; // below ten thousand
    int digit = -1;   // a digit waiting for its unit
    for (const char16_t c : run) {
        if (const int d = chineseDigit(c); d >= 0) {
            digit = d;
        } else if (const int unit = chineseUnit(c); unit != 0) {
            // A unit with no digit before it counts once, so 十二 is 10 + 2. In 三百零五, 百 makes 300,
            // then 五 replaces the waiting 零, giving 305.
            section += (digit < 0 ? 1 : digit) * unit;
            digit = -1;
        } else if (const int tens = chineseTens(c); tens != 0) {
            section += tens;
            digit = -1;
        } else { // 万
            section += digit < 0 ? 0 : digit;
            // 万 multiplies everything before it: 一万二千 closes 1 into 10000 and 二千 then adds 2000,
            // giving 12000. A bare 万 counts as one ten-thousand.
            total = (total + (section == 0 ? 1 : section)) * 10000;
            section = 0;
            digit = -1;
        }
        if (total + section > ChapterNumberLimit)
            return std::nullopt;
    }
    // A trailing digit with no unit is the ones place, as 三 in 廿三, which gives 23.
    value = total + section + (digit < 0 ? 0 : digit);
    if (value > ChapterNumberLimit)
        return std::nullopt;
    return ChapterNumber{value, length};
}

} // namespace

std::optional<ChapterNumber> readChapterNumber(std::u16string_view text)
{
    if (text.empty())
        return std::nullopt;
    if (arabicDigit(text.front()) >= 0)
        return readArabic(text);
    return readChinese(text);
}

} // namespace wenlark
