/*
 * Implements the CP936-based heading scan. Lines are trimmed of code units up to U+0020, measured
 * in CP936 bytes, and checked for a trailing punctuation byte through a table built at compile
 * time. HeadingCandidateScan counts blank runs line by line to collect candidate labels, and
 * thinHeadingCandidates spaces them by a gap that grows with the book.
 */
#include "document/HeadingScan.h"

#include <algorithm>
#include <cstdint>

#include "base/Codepage.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

constexpr std::array<bool, 256> makePunctTable()
{
    std::array<bool, 256> table{};
    for (unsigned char byte : HeadingPunctBytes)
        table[byte] = true;
    return table;
}

constexpr std::array<bool, 256> PunctTable = makePunctTable();

constexpr bool isHeadingBlank(char16_t c)
{
    return c <= 0x20;
}


// The width of an already trimmed line, counted only until it exceeds
// `limit`: past that the scan's decision no longer depends on the exact value.
int trimmedWidthUpTo(std::u16string_view trimmed, int limit)
{
    int width = 0;
    const size_t size = trimmed.size();
    // Counting stops once width passes limit, so any result above limit only says that the line is
    // too wide.
    for (size_t i = 0; i < size && width <= limit; ++i) {
        const char16_t c = trimmed[i];
        if (c < 0x80) {
            ++width;
        } else if (isHighSurrogate(c) && i + 1 < size && isLowSurrogate(trimmed[i + 1])) {
            ++width; // a character beyond the BMP: one unmappable character, one '?'
            ++i;
        } else {
            // A code above 0xFF is a two-byte character; any other code counts as one byte.
            width += cp936::codeOf(c) > 0xFF ? 2 : 1;
        }
    }
    return width;
}

bool trimmedEndsWithPunct(std::u16string_view trimmed)
{
    if (trimmed.empty())
        return false;
    const char16_t last = trimmed.back();
    // The low half of a pair (or a lone surrogate) encodes as '?', not in the set.
    return PunctTable[cp936::codeOf(last) & 0xFF];
}

} // namespace

bool isHeadingPunctByte(unsigned char byte)
{
    return PunctTable[byte];
}

std::u16string_view trimHeadingBlanks(std::u16string_view line)
{
    size_t first = 0;
    while (first < line.size() && isHeadingBlank(line[first]))
        ++first;
    size_t end = line.size();
    while (end > first && isHeadingBlank(line[end - 1]))
        --end;
    return line.substr(first, end - first);
}

int headingWidth(std::u16string_view line)
{
    return std::min(trimmedWidthUpTo(trimHeadingBlanks(line), HeadingWidthCap), HeadingWidthCap);
}

bool endsWithHeadingPunct(std::u16string_view line)
{
    return trimmedEndsWithPunct(trimHeadingBlanks(line));
}

HeadingCandidateScan::HeadingCandidateScan()
{
    m_candidates.reserve(128);
}

void HeadingCandidateScan::add(int lineIndex)
{
    if (m_candidates.size() == m_candidates.capacity())
        m_candidates.reserve(m_candidates.size() * 2);
    m_candidates.push_back(std::max(lineIndex, 0));
}

void HeadingCandidateScan::addLine(std::u16string_view line)
{
    const int k = m_line++;
    const std::u16string_view trimmed = trimHeadingBlanks(line);
    if (trimmed.empty()) {
        // The count stops at 3, because three or more blank lines are treated alike.
        m_blanksBefore = std::min(m_blanksBefore + 1, 3);
        return;
    }
    if (m_blanksBefore >= 3) {
        // After three or more blank lines any line counts, whatever its width. The label is k - 2,
        // the first of the last two blank lines.
        add(k - 2);
    } else if (m_blanksBefore >= 1) {
        // One blank line admits a shorter heading than two do.
        const int alwaysUpTo = m_blanksBefore == 1 ? 24 : 48;
        const int width = trimmedWidthUpTo(trimmed, HeadingWidthLimit);
        // Example: a 30-byte line after one blank line passes only if it does not end with heading
        // punctuation. After two blank lines it passes at once, since 30 is within 48.
        if (width <= alwaysUpTo || (width <= HeadingWidthLimit && !trimmedEndsWithPunct(trimmed)))
            add(k - m_blanksBefore);
    }
    m_blanksBefore = 0;
}

std::vector<int> HeadingCandidateScan::finish()
{
    if (m_candidates.empty())
        m_candidates.push_back(0);
    return std::move(m_candidates);
}

std::vector<int> findHeadingCandidates(std::span<const std::u16string> lines)
{
    HeadingCandidateScan scan;
    for (const std::u16string& line : lines)
        scan.addLine(line);
    return scan.finish();
}

int headingLabelGap(int lineCount)
{
    // Example: 10241 lines give 5 * 10240 / 1024 = 50. Short books, including 0 lines, get the
    // minimum of 4.
    const int64_t scaled = int64_t{5} * (int64_t{lineCount} - 1) / 1024;
    return static_cast<int>(std::clamp<int64_t>(scaled, 4, INT32_MAX));
}

void thinHeadingCandidates(std::vector<int>& candidates, int lineCount)
{
    if (candidates.empty()) {
        candidates.push_back(0);
        return;
    }
    const int64_t gap = headingLabelGap(lineCount);
    // Starting at -9 keeps a candidate at 0 whenever the gap is below 9. With a gap of 50,
    // candidates 0, 30, 60 and 120 keep 60 and 120, and the cut then leaves 60.
    int64_t lastKept = -9;
    size_t kept = 0;
    for (const int candidate : candidates) {
        if (candidate - lastKept > gap) {
            candidates[kept++] = candidate;
            lastKept = candidate;
        }
    }
    // With none kept, entry 0 still holds the first candidate.
    candidates.resize(kept >= 2 ? kept - 1 : 1);
}

} // namespace wenlark
