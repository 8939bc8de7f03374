#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/TextEncoding.h"

namespace wenlark {

// The steps of a book's encoding decision, in the order they are tried; the
// number is the one `wenlark --encoding` prints.
enum class EncodingStep {
    Choice = 0,           // the reader chose the encoding for this book
    Mark = 1,             // a byte-order mark
    Utf16WithoutMark = 2, // NUL bytes, and the code units read as Chinese text one way only
    Utf8 = 3,             // valid UTF-8 with a non-ASCII byte
    Gbk = 4,              // every sequence valid in GBK (or a Big5 text that GBK also reads)
    FourByteGb18030 = 5,  // invalid as GBK only where GB18030 four-byte sequences stand
    Big5 = 6,             // valid Big5
    Fallback = 7,         // nothing fits: CP936
};

struct EncodingDecision {
    TextEncoding encoding = TextEncoding::Cp936;
    EncodingStep step = EncodingStep::Fallback;
};

// Books up to this size are decided on all their bytes; a larger one on its
// first kBookDecisionWindow bytes, so that its first page is not delayed.
inline constexpr std::size_t kWholeBookDecisionLimit = std::size_t{32} << 20;
inline constexpr std::size_t kBookDecisionWindow = std::size_t{4} << 20;

// Decides how a book's bytes are read. In order: the reader's `choice`
// (with the file's own mark skipped where it announces that encoding); a
// mark; UTF-16 without a mark when the file holds a NUL byte and its code
// units are plausible Chinese text (CJK ideographs, CJK and general
// punctuation, full-width forms, printable ASCII, tabs and line breaks) at a
// share of at least 0.9 in one byte order and under 0.6 in the other. Else
// the text ends at its first NUL, and the bytes before it decide: valid UTF-8
// with a non-ASCII byte is UTF-8 (a sequence the end of the file cuts as
// well, unless CP936 reads every byte without a loss); every sequence valid
// in CP936 is CP936, unless the text is also valid Big5 and ICU's detector,
// on 64 KB from the first non-ASCII byte, is sure of Big5 (at least 90) and
// unsure of GB18030 (at most 75); sequences invalid in CP936 only where
// GB18030 four-byte sequences stand are GB18030; valid Big5 is Big5-HKSCS;
// anything else CP936. A sequence the end of the file cuts is no fault in
// those last steps.
// `cutShort` says the bytes are only the start of the file: a sequence the
// end cuts is then no fault.
EncodingDecision decideBookEncoding(std::string_view bytes, std::optional<TextEncoding> choice = std::nullopt,
                                    bool cutShort = false);

// The same decision on a text too long to hold at once, taken piece by piece:
// each piece but the last ends just after an LF byte, which is never part of a
// character in CP936, GB18030, Big5 or UTF-8, so no sequence crosses two
// pieces. For a text with no mark and no NUL, it decides as decideBookEncoding
// does on all the pieces joined.
class PiecewiseEncodingDecision {
public:
    void add(std::string_view piece, bool last);
    EncodingDecision decision() const;

private:
    bool m_utf8Valid = true;
    bool m_utf8NonAscii = false;
    bool m_utf8Cut = false;
    bool m_gbkValid = true;
    bool m_fourByte = false;
    bool m_gbkCutAtEnd = false;
    bool m_alsoBig5 = true;
    bool m_big5Valid = true;
    bool m_nonAsciiSeen = false;
    std::string m_detectorWindow; // the start of the text from its first non-ASCII byte on
};

// The name a reader sees and the settings store: "CP936", "GB18030",
// "Big5-HKSCS", "UTF-8", "UTF-16LE", "UTF-16BE" (a member with a mark has the
// name of the one without).
std::string_view encodingNameOf(TextEncoding encoding);
// The member without a mark a name stands for, whatever its case; none for
// anything else.
std::optional<TextEncoding> encodingNamed(std::string_view name);
// The reader's cycle: automatic (none) → CP936 → GB18030 → Big5-HKSCS →
// UTF-8 → UTF-16LE → UTF-16BE → automatic. A member with a mark counts as
// the one without.
std::optional<TextEncoding> nextEncodingChoice(std::optional<TextEncoding> current);
// The member without a mark that reads like `encoding`.
TextEncoding withoutMark(TextEncoding encoding);

} // namespace wenlark
