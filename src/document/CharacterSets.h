#pragma once

#include <string_view>

namespace wenlark {

// Characters that may not begin a row (the ASCII and the ideographic space included).
inline constexpr std::u16string_view NoLineStart =
    u"~\uFF5E%\uFF05\uFF09]\uFF3D}\uFF5D>\uFF1E\u300B:\uFF1A;\uFF1B,\uFF0C.\u3002\u3001\u2026?\uFF1F!\uFF01"
    u"\u201D \u3000)";
// Characters that may not end a row.
inline constexpr std::u16string_view NoLineEnd =
    u"#\uFF03$\uFF04^\uFE3F&\uFF06\uFF08{\uFF5B[\uFF3B\u201C<\uFF1C\u300A(";
// Characters that end a sentence; the reflow and the row layout test against
// them byte-wise in CP936 (see sentenceEndTest()).
inline constexpr std::u16string_view SentenceEnd =
    u"~\uFF5E}\uFF5D>\uFF1E:\uFF1A;\uFF1B,\uFF0C.\uFF0E\u3002\u3001\u2026!\uFF01\"\u201D\u2019)";

// Height in pixels of the band at the top of the window that holds the bookmark bar.
inline constexpr int PageNumberBand = 18;

// The book list's mask once it has been read afresh: at every opening of the
// panel and after an import.
inline constexpr std::u16string_view BookListMask = u"*.txt";
inline constexpr std::u16string_view DefaultFileMask = u"*.txt;*.bat;*.log;*.srt;*.ssa;*.ass;*.pas;*.c;*.cpp;*.h;*.js;";

inline bool isNoLineStart(char16_t c)
{
    return NoLineStart.find(c) != std::u16string_view::npos;
}
inline bool isNoLineEnd(char16_t c)
{
    return NoLineEnd.find(c) != std::u16string_view::npos;
}

// The sentence-end test of the reflow and the rows: true when the CP936 bytes
// of `c` occur anywhere in the CP936 bytes of SentenceEnd. On GBK this also
// accepts 薄, 珆 and ⅰ, whose bytes straddle two characters of the set.
bool passesSentenceEndTest(char16_t c);

} // namespace wenlark
