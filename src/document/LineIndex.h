#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/TextEncoding.h"
#include "document/LineStarts.h"

namespace wenlark {

// Where each line of a book's text starts in its file, found from the raw
// bytes as the decoded text breaks them: at CR LF, a lone CR and a lone LF; a
// final break adds no empty line; the text ends at the first NUL. The units
// are bytes, or 2-byte units in UTF-16. A CR, LF or NUL byte is never part of
// a character in the other encodings, so the bytes alone tell the breaks.
class LineIndex {
public:
    // `textStart`: the offset just after the byte-order mark.
    LineIndex(TextEncoding encoding, std::uint64_t textStart);

    // The next bytes of the file, in order from textStart on.
    void add(std::string_view bytes);
    // Whether the text has ended at a NUL: the rest of the file does not count.
    bool ended() const { return m_ended; }
    // The end of the file, once every byte has been added.
    void finish();
    // The line starts found so far, the one after the last break included.
    std::size_t startsFound() const { return m_starts.size(); }
    // Ends the index early, at the start of the last line found: the lines
    // before it are whole, and the index reads as one of a text that ends
    // there. Another index made from that offset on takes the rest, and
    // `joined` makes one of both. Returns the offset.
    std::uint64_t finishAtLastStart();
    // The lines of `head` and then those of `tail`, which starts where `head` ends.
    static LineIndex joined(const LineIndex& head, const LineIndex& tail);
    // The same lines read in another byte-oriented encoding without a mark,
    // which breaks lines at the same bytes.
    LineIndex readIn(TextEncoding encoding) const;

    TextEncoding encoding() const { return m_encoding; }
    std::uint64_t textStart() const { return m_textStart; }
    // Where the text ends: the first NUL or the end of the file.
    std::uint64_t textEnd() const { return m_textEnd; }
    std::size_t lineCount() const { return m_lineCount; }
    std::uint64_t lineStart(std::size_t line) const;
    // The end of a line's bytes with its break: the next line's start, or the end of the text.
    std::uint64_t lineEnd(std::size_t line) const { return line + 1 < m_lineCount ? lineStart(line + 1) : m_textEnd; }
    // The line that holds the byte at `offset` (a line's break belongs to it).
    std::size_t lineAt(std::uint64_t offset) const;
    // A line's bytes without its break (`bytes` runs from lineStart to lineEnd).
    std::string_view withoutBreak(std::string_view bytes) const;
    // The bytes the index takes in memory.
    std::size_t memoryBytes() const;

    // What a stored index is made of, and an index made again from it; none
    // when the parts do not fit together.
    std::span<const std::uint32_t> startParts() const { return m_starts.all(); }
    const std::vector<std::size_t>& wrapParts() const { return m_wraps; }
    static std::optional<LineIndex> restore(TextEncoding encoding, std::uint64_t textStart, std::uint64_t textEnd,
                                            LineStarts starts, std::vector<std::size_t> wraps);

private:
    void addStart(std::uint64_t offset);
    void addBytes(const unsigned char* bytes, std::size_t size);
    void addUnits(const unsigned char* bytes, std::size_t size);

    TextEncoding m_encoding;
    bool m_utf16 = false;
    bool m_bigEndian = false;
    std::uint64_t m_textStart = 0;
    std::uint64_t m_at = 0; // the offset of the next byte added
    std::uint64_t m_textEnd = 0;
    bool m_ended = false;
    bool m_afterCr = false;           // the last unit added was a CR
    int m_carried = -1;               // in UTF-16, the first byte of a unit the last bytes cut
    LineStarts m_starts;              // the low 32 bits of each line's start
    std::vector<std::size_t> m_wraps; // the first line of each further 4 GB of the file
    std::size_t m_lineCount = 0;      // the starts that begin a line of the text
};

} // namespace wenlark
