#include "base/BookEncoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include "base/Converter.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

constexpr std::size_t kDetectorWindow = std::size_t{64} << 10;
constexpr int kSureOfBig5 = 90;
constexpr int kUnsureOfGb18030 = 75;
constexpr double kPlausibleShare = 0.9;
constexpr double kImplausibleShare = 0.6;

constexpr std::uint8_t kGbk = 1;
constexpr std::uint8_t kBig5 = 2;
// In the table of single bytes: the byte leads a pair.
constexpr std::uint8_t kGbkLead = 4;
constexpr std::uint8_t kBig5Lead = 8;

// Which bytes and byte pairs CP936 and Big5-HKSCS read without a fault, as
// their ICU converters say: worked out once, byte by byte and pair by pair.
struct DoubleByteTables {
    std::array<std::uint8_t, 0x100> singles{}; // a byte of 0x80 or more that is a character alone, or leads
    std::array<std::uint8_t, 0x10000> pairs{}; // lead << 8 | trail
};

void markValidSequences(const char* converterName, std::uint8_t bit, std::uint8_t leadBit, DoubleByteTables& tables)
{
    ConverterPtr converter = openDecoder(converterName);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const auto decodes = [&converter](const char* bytes, int32_t length) {
        UChar out[4];
        UErrorCode error = U_ZERO_ERROR;
        ucnv_toUChars(converter.get(), out, 4, bytes, length, &error);
        return U_SUCCESS(error);
    };
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        const char single = static_cast<char>(lead);
        if (decodes(&single, 1)) {
            tables.singles[lead] |= bit;
            continue; // a character alone leads no pair
        }
        for (int trail = 0x40; trail <= 0xFF; ++trail) {
            const char pair[2] = {single, static_cast<char>(trail)};
            if (decodes(pair, 2)) {
                tables.pairs[(lead << 8) | trail] |= bit;
                tables.singles[lead] |= leadBit;
            }
        }
    }
}

const DoubleByteTables& doubleByteTables()
{
    static const std::unique_ptr<DoubleByteTables> tables = [] {
        auto made = std::make_unique<DoubleByteTables>();
        markValidSequences(converterNameOf(TextEncoding::Cp936), kGbk, kGbkLead, *made);
        markValidSequences(converterNameOf(TextEncoding::Big5Hkscs), kBig5, kBig5Lead, *made);
        return made;
    }();
    return *tables;
}

// The UTF-16 code units a Chinese novel is made of.
const std::array<std::uint8_t, 0x10000>& plausibleUnits()
{
    static const std::unique_ptr<std::array<std::uint8_t, 0x10000>> table = [] {
        auto units = std::make_unique<std::array<std::uint8_t, 0x10000>>();
        const auto mark = [&units](unsigned from, unsigned to) {
            for (unsigned unit = from; unit <= to; ++unit)
                (*units)[unit] = 1;
        };
        mark(u'\t', u'\n');
        mark(u'\r', u'\r');
        mark(0x20, 0x7E);     // ASCII
        mark(0x2010, 0x205E); // general punctuation: dashes, quotes, ellipses
        mark(0x3000, 0x303F); // CJK symbols and punctuation
        mark(0x3400, 0x4DBF); // CJK ideographs, extension A
        mark(0x4E00, 0x9FFF); // CJK ideographs
        mark(0xF900, 0xFAFF); // CJK compatibility ideographs
        mark(0xFF00, 0xFFEF); // full-width forms
        return units;
    }();
    return *table;
}

// The share of plausible code units in each byte order.
struct Utf16Shares {
    double littleEndian = 0;
    double bigEndian = 0;
};

Utf16Shares utf16Shares(std::string_view bytes)
{
    const std::size_t units = bytes.size() / 2;
    if (units == 0)
        return {};
    const auto& plausible = plausibleUnits();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t little = 0;
    std::size_t big = 0;
    for (std::size_t i = 0; i < units; ++i) {
        const unsigned first = data[2 * i];
        const unsigned second = data[2 * i + 1];
        little += plausible[first | (second << 8)];
        big += plausible[(first << 8) | second];
    }
    return {static_cast<double>(little) / static_cast<double>(units),
            static_cast<double>(big) / static_cast<double>(units)};
}

std::optional<TextEncoding> utf16WithoutMark(std::string_view bytes)
{
    const Utf16Shares shares = utf16Shares(bytes);
    if (shares.littleEndian >= kPlausibleShare && shares.bigEndian < kImplausibleShare)
        return TextEncoding::Utf16LittleEndianUnmarked;
    if (shares.bigEndian >= kPlausibleShare && shares.littleEndian < kImplausibleShare)
        return TextEncoding::Utf16BigEndianUnmarked;
    return std::nullopt;
}

// A GB18030 four-byte sequence ICU maps: the BMP part and the supplementary planes.
bool isFourByteSequence(const unsigned char* p)
{
    const auto inRange = [](unsigned byte, unsigned from, unsigned to) { return byte >= from && byte <= to; };
    if (!inRange(p[0], 0x81, 0xFE) || !inRange(p[1], 0x30, 0x39) || !inRange(p[2], 0x81, 0xFE) ||
        !inRange(p[3], 0x30, 0x39))
        return false;
    const auto linear = [](unsigned b0, unsigned b1, unsigned b2, unsigned b3) {
        return (((b0 - 0x81) * 10 + (b1 - 0x30)) * 126 + (b2 - 0x81)) * 10 + (b3 - 0x30);
    };
    const unsigned at = linear(p[0], p[1], p[2], p[3]);
    return at <= linear(0x84, 0x31, 0xA4, 0x39) ||
           (at >= linear(0x90, 0x30, 0x81, 0x30) && at <= linear(0xE3, 0x32, 0x9A, 0x35));
}

// What one pass over the bytes finds in CP936's reading of them.
struct Gbk {
    bool valid = true;             // every sequence valid, four-byte ones aside
    bool fourByte = false;         // a GB18030 four-byte sequence stands somewhere
    bool cutAtEnd = false;         // the end cuts the last sequence, which CP936 then reads with a loss
    bool alsoBig5 = true;          // every pair is also valid Big5 (meaningful while valid)
    std::size_t firstNonAscii = 0; // the size when there is none
};

bool allAscii8(const unsigned char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ull) == 0;
}

Gbk scanGbk(std::string_view bytes)
{
    const DoubleByteTables& tables = doubleByteTables();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    Gbk found;
    found.firstNonAscii = n;
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n && allAscii8(p + i)) {
            i += 8;
            continue;
        }
        const unsigned lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        found.firstNonAscii = std::min(found.firstNonAscii, i);
        if (tables.singles[lead] & kGbk) {
            found.alsoBig5 = found.alsoBig5 && (tables.singles[lead] & kBig5) != 0;
            ++i;
            continue;
        }
        if (i + 1 >= n) {
            found.valid = (tables.singles[lead] & kGbkLead) != 0; // a pair the end cuts is no fault
            found.cutAtEnd = true;
            break;
        }
        const std::uint8_t pair = tables.pairs[(lead << 8) | p[i + 1]];
        if (pair & kGbk) {
            found.alsoBig5 = found.alsoBig5 && (pair & kBig5) != 0;
            i += 2;
            continue;
        }
        if (p[i + 1] >= 0x30 && p[i + 1] <= 0x39) {
            if (i + 4 > n) {
                found.cutAtEnd = true; // a four-byte sequence the end may have cut
                break;
            }
            if (isFourByteSequence(p + i)) {
                found.fourByte = true;
                found.alsoBig5 = false;
                i += 4;
                continue;
            }
        }
        found.valid = false;
        break;
    }
    return found;
}

// Whether every sequence is valid Big5-HKSCS; a sequence cut by the end is no fault.
bool isValidBig5(std::string_view bytes)
{
    const DoubleByteTables& tables = doubleByteTables();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned lead = p[i];
        if (lead < 0x80 || (tables.singles[lead] & kBig5)) {
            ++i;
        } else if (i + 1 >= n) {
            return (tables.singles[lead] & kBig5Lead) != 0;
        } else if (tables.pairs[(lead << 8) | p[i + 1]] & kBig5) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

// Whether ICU's detector is sure the text is Big5 and not GB18030.
bool detectorSaysBig5(std::string_view window)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status), ucsdet_close);
    if (U_FAILURE(status))
        return false;
    ucsdet_setText(detector.get(), window.data(), static_cast<int32_t>(window.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status))
        return false;
    int big5 = 0;
    int gb18030 = 0;
    for (int32_t i = 0; i < count; ++i) {
        const std::string_view name = ucsdet_getName(matches[i], &status);
        const int confidence = ucsdet_getConfidence(matches[i], &status);
        if (name == "Big5")
            big5 = std::max(big5, confidence);
        else if (name == "GB18030")
            gb18030 = std::max(gb18030, confidence);
    }
    return U_SUCCESS(status) && big5 >= kSureOfBig5 && gb18030 <= kUnsureOfGb18030;
}

std::optional<TextEncoding> encodingFromMark(std::string_view bytes)
{
    for (const TextEncoding marked :
         {TextEncoding::Utf8WithMark, TextEncoding::Utf16LittleEndian, TextEncoding::Utf16BigEndian}) {
        if (bytes.starts_with(markOf(marked)))
            return marked;
    }
    return std::nullopt;
}

// The bytes without the start of a UTF-8 sequence the end may have cut.
std::string_view withoutCutSequence(std::string_view bytes)
{
    const auto byte = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t trail = 0;
    while (trail < 3 && trail < bytes.size() && (byte(bytes.size() - 1 - trail) & 0xC0) == 0x80)
        ++trail;
    if (trail == bytes.size())
        return bytes;
    const std::size_t leadAt = bytes.size() - 1 - trail;
    const unsigned lead = byte(leadAt);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return trail + 1 < length ? bytes.substr(0, leadAt) : bytes;
}

struct Named {
    TextEncoding encoding;
    std::string_view name;
};

// The reader's cycle after automatic, in order.
constexpr std::array<Named, 6> kChoices = {{
    {TextEncoding::Cp936, "CP936"},
    {TextEncoding::Gb18030, "GB18030"},
    {TextEncoding::Big5Hkscs, "Big5-HKSCS"},
    {TextEncoding::Utf8, "UTF-8"},
    {TextEncoding::Utf16LittleEndianUnmarked, "UTF-16LE"},
    {TextEncoding::Utf16BigEndianUnmarked, "UTF-16BE"},
}};

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

TextEncoding withoutMark(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8WithMark: return TextEncoding::Utf8;
    case TextEncoding::Utf16LittleEndian: return TextEncoding::Utf16LittleEndianUnmarked;
    case TextEncoding::Utf16BigEndian: return TextEncoding::Utf16BigEndianUnmarked;
    default: return encoding;
    }
}

std::string_view encodingNameOf(TextEncoding encoding)
{
    const TextEncoding plain = withoutMark(encoding);
    for (const Named& named : kChoices) {
        if (named.encoding == plain)
            return named.name;
    }
    return kChoices.front().name;
}

std::optional<TextEncoding> encodingNamed(std::string_view name)
{
    for (const Named& named : kChoices) {
        if (equalIgnoringAsciiCase(named.name, name))
            return named.encoding;
    }
    return std::nullopt;
}

std::optional<TextEncoding> nextEncodingChoice(std::optional<TextEncoding> current)
{
    if (!current)
        return kChoices.front().encoding;
    const TextEncoding plain = withoutMark(*current);
    for (std::size_t i = 0; i + 1 < kChoices.size(); ++i) {
        if (kChoices[i].encoding == plain)
            return kChoices[i + 1].encoding;
    }
    return std::nullopt;
}

EncodingDecision decideBookEncoding(std::string_view bytes, std::optional<TextEncoding> choice, bool cutShort)
{
    if (choice) {
        // The file's own mark is skipped where it announces the chosen encoding.
        const TextEncoding chosen = withoutMark(*choice);
        const std::optional<TextEncoding> marked = encodingFromMark(bytes);
        const bool markAgrees = marked && withoutMark(*marked) == chosen;
        return {markAgrees ? *marked : chosen, EncodingStep::Choice};
    }
    if (const std::optional<TextEncoding> marked = encodingFromMark(bytes))
        return {*marked, EncodingStep::Mark};

    const void* nul = bytes.empty() ? nullptr : std::memchr(bytes.data(), '\0', bytes.size());
    if (nul) {
        if (const std::optional<TextEncoding> utf16 = utf16WithoutMark(bytes))
            return {*utf16, EncodingStep::Utf16WithoutMark};
        // The text ends at the first NUL: what follows it has no say.
        bytes = bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));
        cutShort = false;
    }

    // UTF-8 cut short by the end of the file is still UTF-8, unless CP936 reads
    // every byte of it without a loss, as it always did.
    const std::string_view utf8 = withoutCutSequence(bytes);
    const bool utf8Text = !isAscii(utf8) && isValidUtf8(utf8);
    const bool utf8Cut = utf8.size() < bytes.size();
    if (utf8Text && (!utf8Cut || cutShort))
        return {TextEncoding::Utf8, EncodingStep::Utf8};

    // A sequence the end cuts is no fault: a book cut short still reads as its whole does.
    const Gbk gbk = scanGbk(bytes);
    const bool cp936Lossless = gbk.valid && !gbk.fourByte && !gbk.cutAtEnd;
    if (utf8Text && !cp936Lossless)
        return {TextEncoding::Utf8, EncodingStep::Utf8};
    if (gbk.valid && !gbk.fourByte) {
        const bool big5 = gbk.firstNonAscii < bytes.size() && gbk.alsoBig5 &&
                          detectorSaysBig5(bytes.substr(gbk.firstNonAscii, kDetectorWindow));
        return big5 ? EncodingDecision{TextEncoding::Big5Hkscs, EncodingStep::Gbk}
                    : EncodingDecision{TextEncoding::Cp936, EncodingStep::Gbk};
    }
    if (gbk.valid && gbk.fourByte)
        return {TextEncoding::Gb18030, EncodingStep::FourByteGb18030};
    if (isValidBig5(bytes))
        return {TextEncoding::Big5Hkscs, EncodingStep::Big5};
    return {TextEncoding::Cp936, EncodingStep::Fallback};
}

void PiecewiseEncodingDecision::add(std::string_view piece, bool last)
{
    const std::string_view utf8 = last ? withoutCutSequence(piece) : piece;
    m_utf8Valid = m_utf8Valid && isValidUtf8(utf8);
    m_utf8NonAscii = m_utf8NonAscii || !isAscii(utf8);
    m_utf8Cut = m_utf8Cut || utf8.size() < piece.size();

    if (m_gbkValid) {
        const Gbk gbk = scanGbk(piece);
        m_gbkValid = gbk.valid;
        m_fourByte = m_fourByte || gbk.fourByte;
        m_gbkCutAtEnd = m_gbkCutAtEnd || gbk.cutAtEnd;
        m_alsoBig5 = m_alsoBig5 && gbk.alsoBig5;
    }
    if (m_big5Valid)
        m_big5Valid = isValidBig5(piece);

    // Big5 wins only on what ICU's detector says of the text from its first non-ASCII byte on.
    if (!m_nonAsciiSeen) {
        const auto nonAscii = std::find_if(piece.begin(), piece.end(), [](char c) { return (c & 0x80) != 0; });
        if (nonAscii == piece.end())
            return;
        m_nonAsciiSeen = true;
        piece.remove_prefix(static_cast<std::size_t>(nonAscii - piece.begin()));
    }
    if (m_detectorWindow.size() < kDetectorWindow)
        m_detectorWindow.append(piece.substr(0, kDetectorWindow - m_detectorWindow.size()));
}

EncodingDecision PiecewiseEncodingDecision::decision() const
{
    const bool utf8Text = m_utf8NonAscii && m_utf8Valid;
    if (utf8Text && !m_utf8Cut)
        return {TextEncoding::Utf8, EncodingStep::Utf8};
    const bool cp936Lossless = m_gbkValid && !m_fourByte && !m_gbkCutAtEnd;
    if (utf8Text && !cp936Lossless)
        return {TextEncoding::Utf8, EncodingStep::Utf8};
    if (m_gbkValid && !m_fourByte) {
        const bool big5 = m_nonAsciiSeen && m_alsoBig5 && detectorSaysBig5(m_detectorWindow);
        return big5 ? EncodingDecision{TextEncoding::Big5Hkscs, EncodingStep::Gbk}
                    : EncodingDecision{TextEncoding::Cp936, EncodingStep::Gbk};
    }
    if (m_gbkValid && m_fourByte)
        return {TextEncoding::Gb18030, EncodingStep::FourByteGb18030};
    if (m_big5Valid)
        return {TextEncoding::Big5Hkscs, EncodingStep::Big5};
    return {TextEncoding::Cp936, EncodingStep::Fallback};
}

} // namespace wenlark
