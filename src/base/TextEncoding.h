#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace wenlark {

// How a text file's bytes are read. The settings file decides among the
// first five with EncodingDetector below; books and their import copies
// decide among all of them with decideBookEncoding (BookEncoding.h), which
// reads every file the settings rule reads without loss exactly the same way.
enum class TextEncoding {
    Cp936,
    Utf8,
    Utf8WithMark,
    Utf16LittleEndian,
    Utf16BigEndian,
    Gb18030,
    Big5Hkscs,
    Utf16LittleEndianUnmarked,
    Utf16BigEndianUnmarked,
};

// The byte-order mark that announces the encoding; empty for the members without one.
std::string_view markOf(TextEncoding encoding);
// The ICU converter that decodes the text after the mark.
const char* converterNameOf(TextEncoding encoding);
// Whether the text is UTF-16 (two bytes a unit), with or without a mark, and in which byte order.
bool isUtf16(TextEncoding encoding);
bool isBigEndian(TextEncoding encoding);

// The settings file's rule. Decides the encoding of a text that arrives in
// pieces of any size. A mark
// at the start decides first: EF BB BF, FF FE, FE FF. Without one, only the
// bytes before the first NUL count (the text ends there): valid UTF-8 (no
// overlongs, no surrogates, no sequence cut by the end) with at least one
// non-ASCII byte is UTF-8, anything else CP936. A mark or a sequence may be
// cut between two pieces. A CP936 text is usually decided within its first
// bytes, so a reader can stop as soon as decided() says so.
class EncodingDetector {
public:
    // Bytes fed after the decision are ignored.
    void feed(std::string_view bytes);
    // The text has ended; decides whatever is still open.
    void finish();

    bool decided() const { return m_encoding.has_value(); }
    // The decision; nullopt while more bytes could still change it.
    std::optional<TextEncoding> encoding() const { return m_encoding; }

private:
    void feedAfterMark(std::string_view bytes);
    bool completeCarriedSequence(std::string_view& bytes);
    void decideAtEnd();

    // The first bytes, held until they are known to be a mark or not.
    char m_head[3] = {};
    std::size_t m_headSize = 0;
    bool m_pastMark = false;
    // A UTF-8 sequence cut by the end of the last piece.
    char m_carry[4] = {};
    std::size_t m_carrySize = 0;
    bool m_nonAscii = false;
    std::optional<TextEncoding> m_encoding;
};

// The decision for a text held whole.
TextEncoding detectTextEncoding(std::string_view bytes);

} // namespace wenlark
