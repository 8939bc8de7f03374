#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wenlark {

// The chapter-heading scan that finds a book's automatic labels when it is
// opened. It works on what a line takes in CP936, the code page the books
// come from: the byte width of the trimmed line and its last byte.

// The heading punctuation as text: 27 signs each followed by a blank, then the
// quotation mark and ")" (73 bytes in CP936). Only its bytes matter.
inline constexpr std::u16string_view HeadingPunctText =
    u"~ \uFF5E { } \uFF5B \uFF5D \u300A \uFF08 < > \uFF1C \uFF1E : \uFF1A ; \uFF1B , \uFF0C . \uFF0E "
    u"\u3002 \u3001 \u2026 ! \uFF01 \u201C \u201D \")";

// The 30 distinct byte values of HeadingPunctText in CP936. A line ends with
// heading punctuation when the last byte of its trimmed CP936 encoding is one
// of them; for a two-byte character that is its trail byte, so every GBK
// character with such a trail byte counts too (一 is D2 BB).
inline constexpr std::array<unsigned char, 30> HeadingPunctBytes = {
    0x20, 0x21, 0x22, 0x29, 0x2C, 0x2E, 0x3A, 0x3B, 0x3C, 0x3E, 0x7B, 0x7D, 0x7E, 0xA1, 0xA2,
    0xA3, 0xA8, 0xAB, 0xAC, 0xAD, 0xAE, 0xB0, 0xB1, 0xB6, 0xBA, 0xBB, 0xBC, 0xBE, 0xFB, 0xFD,
};

bool isHeadingPunctByte(unsigned char byte);

// The line without its leading and trailing U+0000..U+0020; empty for a blank line.
std::u16string_view trimHeadingBlanks(std::u16string_view line);

inline constexpr int HeadingWidthCap = 255;
// The widest heading line the scan looks at; anything wider is body text
// unless three blank lines stand before it.
inline constexpr int HeadingWidthLimit = 72;

// Bytes of the trimmed line in CP936: 1 per character below U+0080 and per
// character the code page cannot represent (a surrogate pair is one such
// character), else the character's CP936 length (2 for every Chinese
// character and full-width sign). Capped at HeadingWidthCap; 0 means blank.
int headingWidth(std::u16string_view line);

// Whether the trimmed line's CP936 encoding ends with a HeadingPunct byte.
bool endsWithHeadingPunct(std::u16string_view line);

// The candidate labels of a book, ascending: after one blank line the line
// before a short heading, after two or more the first of two blank lines
// before it. The single value 0 when there is none.
std::vector<int> findHeadingCandidates(std::span<const std::u16string> lines);

// The same scan fed one line at a time, for lines that are not held together.
class HeadingCandidateScan {
public:
    HeadingCandidateScan();
    void addLine(std::u16string_view line);
    // The candidates of the lines added.
    std::vector<int> finish();

private:
    void add(int lineIndex);

    std::vector<int> m_candidates;
    int m_line = 0;
    int m_blanksBefore = 0; // blank lines in a row, counted up to 3
};

// Smallest distance, in lines, between two kept labels of a book of `lineCount` lines.
int headingLabelGap(int lineCount);

// Keeps the candidates that lie more than the gap after the last kept one and
// cuts the table: the last kept one is dropped when two or more were kept,
// and at least one entry always remains (the first candidate when none was
// kept). Works in place, as the labels table is the candidate table.
void thinHeadingCandidates(std::vector<int>& candidates, int lineCount);

} // namespace wenlark
