#include "document/TextOffsets.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/Converter.h"

namespace wenlark {
namespace {

// The most bytes one character takes in any of the encodings.
constexpr std::size_t kLongestCharacter = 4;

// Walks the lines of the bytes: where each starts and ends, without its break.
class LineWalk {
public:
    LineWalk(std::string_view bytes, TextEncoding encoding)
        : m_bytes(bytes), m_unit(isUtf16(encoding) ? 2 : 1),
          m_bigEndian(std::string_view(converterNameOf(encoding)) == "UTF-16BE"),
          m_start(std::min(markOf(encoding).size(), bytes.size()))
    {
        findEnd();
    }

    std::size_t start() const { return m_start; }
    std::size_t end() const { return m_end; }
    bool last() const { return m_end >= m_bytes.size(); }

    void next()
    {
        // CR LF is one break.
        m_start = m_end + m_unit;
        if (codeAt(m_end) == u'\r' && m_start + m_unit <= m_bytes.size() && codeAt(m_start) == u'\n')
            m_start += m_unit;
        findEnd();
    }

private:
    char16_t codeAt(std::size_t at) const
    {
        const auto byte = [this](std::size_t i) { return static_cast<unsigned char>(m_bytes[i]); };
        if (m_unit == 1)
            return byte(at);
        return static_cast<char16_t>(m_bigEndian ? (byte(at) << 8) | byte(at + 1) : byte(at) | (byte(at + 1) << 8));
    }

    void findEnd()
    {
        m_end = m_start;
        while (m_end + m_unit <= m_bytes.size() && codeAt(m_end) != u'\n' && codeAt(m_end) != u'\r')
            m_end += m_unit;
        if (m_end + m_unit > m_bytes.size())
            m_end = m_bytes.size();
    }

    std::string_view m_bytes;
    std::size_t m_unit;
    bool m_bigEndian;
    std::size_t m_start = 0;
    std::size_t m_end = 0;
};

// For each code unit the bytes decode to, the offset of the bytes that made it.
std::vector<std::int32_t> unitOffsets(std::string_view bytes, TextEncoding encoding)
{
    std::vector<std::int32_t> offsets;
    if (bytes.empty())
        return offsets;
    const ConverterPtr decoder = openDecoder(converterNameOf(encoding));
    std::vector<UChar> units(bytes.size() + 2);
    offsets.resize(units.size());
    UChar* target = units.data();
    const char* source = bytes.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(decoder.get(), &target, target + units.size(), &source, source + bytes.size(), offsets.data(), true,
                   &status);
    offsets.resize(U_SUCCESS(status) ? static_cast<std::size_t>(target - units.data()) : 0);
    // What a callback wrote may carry no offset: it belongs to the bytes before.
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] < 0)
            offsets[i] = i > 0 ? offsets[i - 1] : 0;
    }
    return offsets;
}

} // namespace

std::size_t byteOffsetOf(std::string_view bytes, TextEncoding encoding, TextPosition position)
{
    LineWalk walk(bytes, encoding);
    for (int line = 0; line < position.line; ++line) {
        if (walk.last())
            return bytes.size();
        walk.next();
    }
    const std::string_view line = bytes.substr(walk.start(), walk.end() - walk.start());
    const auto unit = static_cast<std::size_t>(std::max(position.unit, 0));
    // Only the start of a long line is decoded: no character takes more than
    // kLongestCharacter bytes, so the units up to the one asked for come from it whole.
    const std::string_view start = line.substr(0, (unit + 1) * kLongestCharacter);
    const std::vector<std::int32_t> offsets = unitOffsets(start, encoding);
    return walk.start() + (unit < offsets.size() ? static_cast<std::size_t>(offsets[unit]) : line.size());
}

TextPosition positionAt(std::string_view bytes, TextEncoding encoding, std::size_t offset)
{
    LineWalk walk(bytes, encoding);
    TextPosition position;
    // The place is in the last line that starts at or before the offset.
    while (!walk.last() && walk.end() <= offset) {
        walk.next();
        ++position.line;
        if (walk.start() >= offset)
            return position; // at the line's start, or in the break before it
    }
    const std::string_view line = bytes.substr(walk.start(), walk.end() - walk.start());
    if (offset >= walk.end()) {
        position.unit = static_cast<int>(unitOffsets(line, encoding).size()); // the end of the book
        return position;
    }
    // The line up to the character that holds the offset, and no further.
    const auto within = static_cast<std::int32_t>(offset - walk.start());
    const std::vector<std::int32_t> offsets =
        unitOffsets(line.substr(0, static_cast<std::size_t>(within) + kLongestCharacter), encoding);
    // The unit whose bytes hold the offset: the last that starts at or before it.
    auto found = std::upper_bound(offsets.begin(), offsets.end(), within);
    if (found != offsets.begin())
        found = std::lower_bound(offsets.begin(), offsets.end(), *(found - 1)); // a surrogate pair's first unit
    position.unit = static_cast<int>(found - offsets.begin());
    return position;
}

} // namespace wenlark
