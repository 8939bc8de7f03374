#include "base/TextEncoding.h"

#include <cstring>

#include "base/Utf.h"

namespace wenlark {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr std::size_t kLongestMark = 3;

std::optional<TextEncoding> encodingFromMark(std::string_view head)
{
    if (head.starts_with(kUtf8Mark))
        return TextEncoding::Utf8WithMark;
    if (head.starts_with(kUtf16LittleEndianMark))
        return TextEncoding::Utf16LittleEndian;
    if (head.starts_with(kUtf16BigEndianMark))
        return TextEncoding::Utf16BigEndian;
    return std::nullopt;
}

// Whether more bytes could still make `head` one of the marks.
bool couldBecomeMark(std::string_view head)
{
    for (const std::string_view mark : {kUtf8Mark, kUtf16LittleEndianMark, kUtf16BigEndianMark}) {
        if (head.size() < mark.size() && mark.starts_with(head))
            return true;
    }
    return false;
}

// The length a UTF-8 lead byte announces; leads that no valid sequence has
// still get one, and the validity test rejects them.
std::size_t sequenceLength(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

// The end of the last complete sequence: a lead at the end whose trail bytes
// have not all arrived is left for the next piece.
std::size_t completeSequencesEnd(std::string_view bytes)
{
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a trail byte: look further back for its lead
        if (byte >= 0xC0 && sequenceLength(byte) > back)
            return size - back;
        return size;
    }
    return size;
}

} // namespace

std::string_view markOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8WithMark: return kUtf8Mark;
    case TextEncoding::Utf16LittleEndian: return kUtf16LittleEndianMark;
    case TextEncoding::Utf16BigEndian: return kUtf16BigEndianMark;
    case TextEncoding::Cp936:
    case TextEncoding::Utf8:
    case TextEncoding::Gb18030:
    case TextEncoding::Big5Hkscs:
    case TextEncoding::Utf16LittleEndianUnmarked:
    case TextEncoding::Utf16BigEndianUnmarked: break;
    }
    return {};
}

const char* converterNameOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8WithMark:
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16LittleEndianUnmarked: return "UTF-16LE";
    case TextEncoding::Utf16BigEndian:
    case TextEncoding::Utf16BigEndianUnmarked: return "UTF-16BE";
    case TextEncoding::Gb18030: return "gb18030";
    // ICU's Big5-HKSCS reads plain Big5 as Big5 does, and the Hong Kong additions besides.
    case TextEncoding::Big5Hkscs: return "ibm-1375";
    case TextEncoding::Cp936: break;
    }
    return "windows-936";
}

void EncodingDetector::feed(std::string_view bytes)
{
    if (decided())
        return;
    if (!m_pastMark) {
        while (m_headSize < kLongestMark && !bytes.empty()) {
            m_head[m_headSize++] = bytes.front();
            bytes.remove_prefix(1);
        }
        const std::string_view head(m_head, m_headSize);
        if (const std::optional<TextEncoding> marked = encodingFromMark(head)) {
            m_encoding = marked;
            return;
        }
        if (couldBecomeMark(head))
            return; // every byte so far was taken into the head
        m_pastMark = true;
        feedAfterMark(head);
        if (decided())
            return;
    }
    feedAfterMark(bytes);
}

void EncodingDetector::finish()
{
    if (decided())
        return;
    if (!m_pastMark) {
        m_pastMark = true;
        feedAfterMark(std::string_view(m_head, m_headSize));
        if (decided())
            return;
    }
    decideAtEnd();
}

void EncodingDetector::feedAfterMark(std::string_view bytes)
{
    // The text ends at a NUL: what follows it has no say.
    const void* nul = bytes.empty() ? nullptr : std::memchr(bytes.data(), '\0', bytes.size());
    const bool ended = nul != nullptr;
    if (ended)
        bytes = bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));

    if (m_carrySize > 0 && !completeCarriedSequence(bytes)) {
        if (ended && !decided())
            decideAtEnd();
        return;
    }
    const std::size_t cut = ended ? bytes.size() : completeSequencesEnd(bytes);
    const std::string_view whole = bytes.substr(0, cut);
    if (!isValidUtf8(whole)) {
        m_encoding = TextEncoding::Cp936;
        return;
    }
    m_nonAscii = m_nonAscii || !isAscii(whole);
    m_carrySize = bytes.size() - cut;
    std::memcpy(m_carry, bytes.data() + cut, m_carrySize);
    if (ended)
        decideAtEnd();
}

// Adds the first bytes of `bytes` to the sequence the last piece cut; false
// while it is still incomplete or once it proves invalid (then decided).
bool EncodingDetector::completeCarriedSequence(std::string_view& bytes)
{
    const std::size_t needed = sequenceLength(static_cast<unsigned char>(m_carry[0]));
    while (m_carrySize < needed && !bytes.empty()) {
        m_carry[m_carrySize++] = bytes.front();
        bytes.remove_prefix(1);
    }
    if (m_carrySize < needed)
        return false;
    if (!isValidUtf8(std::string_view(m_carry, m_carrySize))) {
        m_encoding = TextEncoding::Cp936;
        return false;
    }
    m_nonAscii = true;
    m_carrySize = 0;
    return true;
}

void EncodingDetector::decideAtEnd()
{
    // A sequence the end cut short is not UTF-8.
    const bool utf8 = m_carrySize == 0 && m_nonAscii;
    m_encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Cp936;
}

TextEncoding detectTextEncoding(std::string_view bytes)
{
    EncodingDetector detector;
    detector.feed(bytes);
    detector.finish();
    return *detector.encoding();
}

bool isUtf16(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16BigEndian:
    case TextEncoding::Utf16LittleEndianUnmarked:
    case TextEncoding::Utf16BigEndianUnmarked: return true;
    default: return false;
    }
}

bool isBigEndian(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16BigEndian || encoding == TextEncoding::Utf16BigEndianUnmarked;
}

} // namespace wenlark
