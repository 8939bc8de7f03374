/*
 * Builds a line index from successive chunks of a file's raw bytes, looking for CR, LF and NUL
 * either byte by byte or in 2-byte UTF-16 units. A pending CR and a UTF-16 unit split by a chunk's
 * edge are both carried to the next chunk. Each start is stored as its low 32 bits, and m_wraps
 * records the line at which each further 4 GB begins, so lineStart can rebuild the full offset.
 * lineCount stays 0 until finish, finishAtLastStart, joined or restore sets it. joined splices two
 * closed indexes together, and restore rebuilds one from stored parts after checking that they
 * fit.
 */
#include "document/LineIndex.h"

#include <algorithm>
#include <cstring>

namespace wenlark {
namespace {

// Whether any of the 8 bytes is below 14, the range that holds NUL, LF and CR.
bool holdsControlByte(std::uint64_t word)
{
    // Subtracting 14 from every byte borrows into the top bit of each byte below 14, and masking
    // with ~word drops bytes whose top bit was already set. A false flag would only cost a trip
    // through the bytewise loop in addBytes.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    return ((word - kOnes * 14) & ~word & (kOnes * 0x80)) != 0;
}

} // namespace

LineIndex::LineIndex(TextEncoding encoding, std::uint64_t textStart)
    : m_encoding(encoding), m_utf16(isUtf16(encoding)), m_bigEndian(isBigEndian(encoding)), m_textStart(textStart),
      m_at(textStart), m_textEnd(textStart)
{
    // The text start is always the first start, even for an empty text; finish drops it again when
    // it is not below textEnd.
    addStart(textStart);
}

void LineIndex::addStart(std::uint64_t offset)
{
    // Offsets must arrive in rising order. When a start crosses a 4 GB boundary, m_wraps gets the
    // index it will take, once per boundary crossed. Example: with 5 starts stored, offset
    // 0x100000010 pushes 5 and stores 0x10.
    const std::size_t high = static_cast<std::size_t>(offset >> 32);
    while (m_wraps.size() < high)
        m_wraps.push_back(m_starts.size());
    m_starts.push_back(static_cast<std::uint32_t>(offset));
}

std::uint64_t LineIndex::lineStart(std::size_t line) const
{
    const std::uint64_t low = m_starts[line];
    if (m_wraps.empty())
        return low;
    const auto high =
        static_cast<std::uint64_t>(std::upper_bound(m_wraps.begin(), m_wraps.end(), line) - m_wraps.begin());
    return (high << 32) | low;
}

void LineIndex::add(std::string_view bytes)
{
    // Once a NUL has ended the text, later chunks are ignored without moving m_at.
    if (m_ended || bytes.empty())
        return;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (m_utf16)
        addUnits(data, bytes.size());
    else
        addBytes(data, bytes.size());
}

void LineIndex::addBytes(const unsigned char* bytes, std::size_t size)
{
    const std::uint64_t base = m_at;
    std::size_t i = 0;
    // A CR that ended the previous chunk starts its line after this chunk's LF, if the chunk opens
    // with one, or else right here. This way a CR LF split across chunks still makes one break.
    if (m_afterCr) {
        m_afterCr = false;
        if (bytes[0] == '\n')
            ++i;
        addStart(base + i);
    }
    while (i < size) {
        // Jumps 8 bytes at a time while none can be a break or NUL. The for loop below then checks
        // the next 8 bytes one at a time before the fast scan resumes.
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            if (holdsControlByte(word))
                break;
            i += 8;
        }
        for (const std::size_t stop = std::min(size, i + 8); i < stop; ++i) {
            const unsigned char c = bytes[i];
            if (c > '\r')
                continue;
            if (c == '\n') {
                addStart(base + i + 1);
            } else if (c == '\r') {
                // A CR as the chunk's last byte cannot yet tell CR LF from a lone CR, so its start
                // waits for the next chunk; finish drops it if no chunk comes.
                if (i + 1 == size) {
                    m_afterCr = true;
                } else {
                    if (bytes[i + 1] == '\n')
                        ++i;
                    addStart(base + i + 1);
                }
            } else if (c == 0) {
                // textEnd marks the NUL itself, while m_at still moves past the whole chunk.
                m_ended = true;
                m_textEnd = base + i;
                m_at = base + size;
                return;
            }
        }
    }
    m_at = base + size;
}

void LineIndex::addUnits(const unsigned char* bytes, std::size_t size)
{
    const auto unitAt = [this](unsigned char first, unsigned char second) {
        return m_bigEndian ? (first << 8 | second) : (second << 8 | first);
    };
    std::size_t i = 0;
    std::uint64_t at = m_at; // the offset of the unit looked at
    auto take = [&](unsigned unit) {
        // `at` is the unit's offset; returns false at the end of the text.
        if (m_afterCr) {
            m_afterCr = false;
            if (unit == '\n') {
                addStart(at + 2);
                return true;
            }
            addStart(at);
        }
        if (unit == '\n') {
            addStart(at + 2);
        } else if (unit == '\r') {
            // Every CR waits for the next unit, even inside a chunk, because take sees one unit at
            // a time.
            m_afterCr = true;
        } else if (unit == 0) {
            m_ended = true;
            m_textEnd = at;
            return false;
        }
        return true;
    };
    // The odd byte carried from the previous chunk pairs with this chunk's first byte, so the unit
    // began one byte before m_at. Example: with m_at at 101, `at` becomes 100.
    if (m_carried >= 0) {
        const unsigned unit = unitAt(static_cast<unsigned char>(m_carried), bytes[0]);
        m_carried = -1;
        at = m_at - 1;
        i = 1;
        if (!take(unit)) {
            m_at += size;
            return;
        }
        at += 2;
    }
    for (; i + 2 <= size; i += 2, at += 2) {
        const unsigned unit = unitAt(bytes[i], bytes[i + 1]);
        // Units above CR bypass take unless a CR is pending, which they settle.
        if (unit > '\r' && !m_afterCr)
            continue;
        if (!take(unit)) {
            m_at += size;
            return;
        }
    }
    if (i < size)
        m_carried = bytes[i];
    m_at += size;
}

void LineIndex::finish()
{
    if (!m_ended)
        m_textEnd = m_at;
    m_afterCr = false; // a final CR's line is already whole
    m_lineCount = m_starts.size();
    // Drops trailing starts that are not below textEnd, meaning a start after a final break or the
    // text start of an empty text. A text ending in LF therefore gets no empty last line, and an
    // empty text gets 0 lines.
    while (m_lineCount > 0 && lineStart(m_lineCount - 1) >= m_textEnd)
        --m_lineCount;
    m_starts.resize(m_lineCount);
    m_starts.shrink_to_fit();
    while (!m_wraps.empty() && m_wraps.back() >= m_lineCount)
        m_wraps.pop_back();
}

std::uint64_t LineIndex::finishAtLastStart()
{
    // Needs at least one start, which the constructor always adds. The line that the last start
    // opens is left for a tail index constructed at the returned offset.
    const std::uint64_t cut = lineStart(m_starts.size() - 1);
    m_starts.pop_back();
    m_lineCount = m_starts.size();
    while (!m_wraps.empty() && m_wraps.back() >= m_lineCount)
        m_wraps.pop_back();
    m_starts.shrink_to_fit();
    m_textEnd = cut;
    m_at = cut;
    m_afterCr = false;
    m_carried = -1;
    m_ended = true; // nothing more is added to this one
    return cut;
}

LineIndex LineIndex::joined(const LineIndex& head, const LineIndex& tail)
{
    LineIndex whole(head.m_encoding, head.m_textStart);
    // The constructor's own start is dropped, because head's first line supplies it. addStart
    // rebuilds m_wraps from the full offsets of both parts.
    whole.m_starts.clear();
    whole.m_starts.reserve(head.m_lineCount + tail.m_lineCount);
    for (std::size_t line = 0; line < head.m_lineCount; ++line)
        whole.addStart(head.lineStart(line));
    for (std::size_t line = 0; line < tail.m_lineCount; ++line)
        whole.addStart(tail.lineStart(line));
    whole.m_lineCount = whole.m_starts.size();
    whole.m_textEnd = tail.m_textEnd;
    whole.m_at = tail.m_at;
    whole.m_ended = true;
    return whole;
}

LineIndex LineIndex::readIn(TextEncoding encoding) const
{
    LineIndex copy = *this;
    // Only the encoding changes; the starts, wraps and end stay as they are.
    copy.m_encoding = encoding;
    return copy;
}

std::size_t LineIndex::lineAt(std::uint64_t offset) const
{
    std::size_t low = 0;
    std::size_t high = m_lineCount;
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (lineStart(middle) <= offset)
            low = middle;
        else
            high = middle;
    }
    return low;
}

std::string_view LineIndex::withoutBreak(std::string_view bytes) const
{
    const std::size_t unit = m_utf16 ? 2 : 1;
    if (bytes.size() % unit != 0)
        return bytes; // the last line, cut inside a unit, has no break
    const auto unitBefore = [&](std::size_t end) -> unsigned {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + end - unit;
        if (unit == 1)
            return p[0];
        return m_bigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
    };
    // Strips one break from the end: LF, CR LF or a lone CR, measured in the encoding's units.
    // Example in UTF-8: "ab\r\n" gives "ab".
    std::size_t end = bytes.size();
    if (end >= unit && unitBefore(end) == '\n') {
        end -= unit;
        if (end >= unit && unitBefore(end) == '\r')
            end -= unit;
    } else if (end >= unit && unitBefore(end) == '\r') {
        end -= unit;
    }
    return bytes.substr(0, end);
}

std::optional<LineIndex> LineIndex::restore(TextEncoding encoding, std::uint64_t textStart, std::uint64_t textEnd,
                                            LineStarts starts, std::vector<std::size_t> wraps)
{
    LineIndex index(encoding, textStart);
    // The checks that need no pass over the starts come first. They reject an end before the
    // start, unsorted wraps, wraps past the last start, and a first start whose low bits differ
    // from textStart.
    if (textEnd < textStart || !std::is_sorted(wraps.begin(), wraps.end()) ||
        (!wraps.empty() && wraps.back() > starts.size()) ||
        (!starts.empty() && starts.front() != static_cast<std::uint32_t>(textStart)))
        return std::nullopt;
    index.m_starts = std::move(starts);
    index.m_wraps = std::move(wraps);
    index.m_lineCount = index.m_starts.size();
    index.m_textEnd = textEnd;
    index.m_at = textEnd;
    index.m_ended = true;
    // Starts must rise strictly, so that lineAt's binary search holds.
    bool rising = true;
    if (index.m_wraps.empty()) {
        // Below 4 GB, the common case: one pass the compiler can widen.
        const std::uint32_t* low = index.m_starts.data();
        for (std::size_t line = 1; line < index.m_lineCount; ++line)
            rising &= low[line] > low[line - 1];
    } else {
        for (std::size_t line = 1; rising && line < index.m_lineCount; ++line)
            rising = index.lineStart(line) > index.lineStart(line - 1);
    }
    if (!rising)
        return std::nullopt;
    // The full first start must equal textStart, and the last line must begin before textEnd,
    // which is the same rule finish keeps.
    if (index.m_lineCount > 0 && (index.lineStart(0) != textStart || index.lineStart(index.m_lineCount - 1) >= textEnd))
        return std::nullopt;
    return index;
}

std::size_t LineIndex::memoryBytes() const
{
    // Both parts count capacity for an array of their own; for mapped starts, LineStarts counts
    // the viewed size.
    return m_starts.memoryBytes() + m_wraps.capacity() * sizeof(std::size_t);
}

} // namespace wenlark
