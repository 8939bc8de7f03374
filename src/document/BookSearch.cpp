#include "document/BookSearch.h"

#include "document/BookText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/Codepage.h"
#include "base/Converter.h"
#include "base/FileDescriptor.h"
#include "base/FileMessages.h"
#include "base/FileNames.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

// The word's bytes as the book would spell it; nothing when the book's
// encoding cannot spell it.
std::optional<std::string> encodeWord(std::u16string_view word, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Cp936:
        for (char16_t c : word)
            if (!cp936::isRepresentable(c))
                return std::nullopt;
        return cp936::encode(word);
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithMark: return toUtf8(word);
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16BigEndian:
    case TextEncoding::Utf16LittleEndianUnmarked:
    case TextEncoding::Utf16BigEndianUnmarked: {
        const bool little = !isBigEndian(encoding);
        std::string bytes;
        for (char16_t c : word) {
            const char low = static_cast<char>(c & 0xFF);
            const char high = static_cast<char>(c >> 8);
            bytes += little ? low : high;
            bytes += little ? high : low;
        }
        return bytes;
    }
    case TextEncoding::Gb18030:
    case TextEncoding::Big5Hkscs: {
        // The word must come back from its bytes as it went in: Big5-HKSCS
        // lacks many characters, and its encoder writes '?' for them.
        const char* name = converterNameOf(encoding);
        ConverterPtr encoder = openEncoder(name);
        std::string bytes = encodeWith(encoder.get(), word);
        if (decodeWith(name, bytes) != word)
            return std::nullopt;
        return bytes;
    }
    }
    return std::nullopt;
}

// The first place of `word` in `text`. Sixteen places at a time are tested
// for the word's first and last bytes, and only those that have both are
// compared whole: several times faster than memmem on text where the word's
// bytes are common, as the lead bytes of CJK characters are.
const char* findWord(const char* text, std::size_t size, std::string_view word)
{
    const std::size_t n = word.size();
    if (n == 0 || size < n)
        return nullptr;
    if (n == 1)
        return static_cast<const char*>(std::memchr(text, word[0], size));
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(word[0]);
    const __m128i last = _mm_set1_epi8(word[n - 1]);
    for (; at + n - 1 + 16 <= size; at += 16) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + n - 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
        while (mask != 0) {
            const int bit = __builtin_ctz(mask);
            if (std::memcmp(text + at + bit + 1, word.data() + 1, n - 2) == 0)
                return text + at + bit;
            mask &= mask - 1;
        }
    }
#endif
    return static_cast<const char*>(::memmem(text + at, size - at, word.data(), n));
}

// Reads bytes in the book's units: one byte, or a UTF-16 code unit.
struct Units {
    std::size_t size = 1;
    bool bigEndian = false;

    unsigned at(const char* p) const
    {
        const auto b = [p](int i) { return static_cast<unsigned>(static_cast<unsigned char>(p[i])); };
        if (size == 1)
            return b(0);
        return bigEndian ? (b(0) << 8 | b(1)) : (b(1) << 8 | b(0));
    }
};

// Counts line breaks as the reader splits lines: CR LF, a lone CR and a lone LF
// each end one line.
class LineCounter {
public:
    explicit LineCounter(Units units, std::uint64_t from) : m_units(units), m_at(from) {}

    std::uint64_t at() const { return m_at; }

    // Counts the breaks in the buffer from where the last count ended up to `to`.
    void advanceTo(const char* buffer, std::uint64_t bufferStart, std::uint64_t to)
    {
        if (to <= m_at)
            return;
        const char* p = buffer + (m_at - bufferStart);
        const char* end = buffer + (to - bufferStart);
        m_at = to;
        if (m_units.size == 1)
            countBytes(p, end);
        else
            countUnits(p, end);
    }

    // The line of a hit at the position counted to: a CR just before it ends a line.
    int line() const { return static_cast<int>(m_breaks + (m_pendingCr ? 1 : 0)); }

private:
    void resolvePendingCr(bool nextIsLf)
    {
        if (m_pendingCr && !nextIsLf)
            ++m_breaks;
        m_pendingCr = false;
    }

    void countBytes(const char* p, const char* end)
    {
        resolvePendingCr(*p == '\n');
#if defined(__SSE2__)
        // Sixteen bytes at a time: an LF, or a CR not followed by an LF, ends a line.
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        const auto breaksAt = [&lf, &cr](const char* at) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
            return _mm_or_si128(_mm_cmpeq_epi8(bytes, lf),
                                _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(bytes, cr)));
        };
        // Each byte lane counts its breaks (a match is -1, subtracted) for up to 255 blocks, and the lanes are
        // summed at once: the baseline x86-64 has no population count instruction, only a library call.
        const __m128i zero = _mm_setzero_si128();
        while (end - p >= 17) {
            __m128i lanes = zero;
            for (int blocks = 0; blocks < 255 && end - p >= 17; ++blocks, p += 16)
                lanes = _mm_sub_epi8(lanes, breaksAt(p));
            const __m128i sums = _mm_sad_epu8(lanes, zero);
            m_breaks += static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
                        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
        }
#endif
        for (; p < end; ++p) {
            if (*p == '\n') {
                ++m_breaks;
            } else if (*p == '\r') {
                if (p + 1 == end)
                    m_pendingCr = true;
                else if (p[1] != '\n')
                    ++m_breaks;
            }
        }
    }

    void countUnits(const char* p, const char* end)
    {
        for (; p + 1 < end; p += 2) {
            const unsigned c = m_units.at(p);
            if (m_pendingCr)
                resolvePendingCr(c == u'\n');
            if (c > u'\r')
                continue;
            if (c == u'\n')
                ++m_breaks;
            else if (c == u'\r')
                m_pendingCr = true;
        }
    }

    Units m_units;
    std::uint64_t m_at;
    std::uint64_t m_breaks = 0;
    bool m_pendingCr = false;
};

bool isMultiByteCodepage(TextEncoding encoding)
{
    return encoding == TextEncoding::Cp936 || encoding == TextEncoding::Gb18030 || encoding == TextEncoding::Big5Hkscs;
}

// How many bytes each character of a multi-byte code page takes, as its ICU
// decoder reads it (the reader's lines come from that decoder, damaged bytes
// included): worked out once, lead by lead and pair by pair.
class CharacterSteps {
public:
    explicit CharacterSteps(TextEncoding encoding) : m_fourBytes(encoding == TextEncoding::Gb18030)
    {
        ConverterPtr decoder = openDecoder(converterNameOf(encoding));
        for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
            for (unsigned trail = 0; trail <= 0xFF; ++trail) {
                const char bytes[3] = {static_cast<char>(lead), static_cast<char>(trail), 'A'};
                UChar out[8];
                int32_t offsets[8];
                UChar* target = out;
                const char* source = bytes;
                UErrorCode status = U_ZERO_ERROR;
                ucnv_reset(decoder.get());
                ucnv_toUnicode(decoder.get(), &target, out + 8, &source, bytes + 3, offsets, true, &status);
                // The first unit of the next character tells where it starts.
                std::uint8_t step = 1;
                for (const UChar* unit = out; unit < target; ++unit)
                    if (const int32_t at = offsets[unit - out]; at > 0) {
                        step = static_cast<std::uint8_t>(std::min(at, 2));
                        break;
                    }
                m_pairs[((lead - 0x80) << 8) | trail] = step;
            }
        }
        m_highPairsWhole = true;
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
            for (unsigned trail = 0x81; trail <= 0xFE; ++trail)
                m_highPairsWhole = m_highPairsWhole && m_pairs[((lead - 0x80) << 8) | trail] == 2;
    }

    // The bytes of the character at `p`; one for a sequence cut by `end`.
    std::size_t at(const unsigned char* p, const unsigned char* end) const
    {
        if (p[0] < 0x80 || end - p < 2)
            return 1;
        // GB18030's four bytes: a lead, a digit, a lead, a digit; ICU takes
        // them together even where no character is assigned to them.
        if (m_fourBytes && p[1] >= 0x30 && p[1] <= 0x39) {
            const bool whole = end - p >= 4 && p[0] >= 0x81 && p[0] <= 0xFE && p[2] >= 0x81 && p[2] <= 0xFE &&
                               p[3] >= 0x30 && p[3] <= 0x39;
            return whole ? 4 : 1;
        }
        return m_pairs[((p[0] - 0x80u) << 8) | p[1]];
    }

    static const CharacterSteps& of(TextEncoding encoding)
    {
        // Each table is made the first time a book in its encoding is searched.
        if (encoding == TextEncoding::Gb18030) {
            static const CharacterSteps gb18030(TextEncoding::Gb18030);
            return gb18030;
        }
        if (encoding == TextEncoding::Big5Hkscs) {
            static const CharacterSteps big5Hkscs(TextEncoding::Big5Hkscs);
            return big5Hkscs;
        }
        static const CharacterSteps cp936(TextEncoding::Cp936);
        return cp936;
    }

    // Whether every pair of bytes from 0x81 to 0xFE is one character: then sixteen such bytes from a character
    // start are eight characters, and a walk can take them at once.
    bool highPairsAreWhole() const { return m_highPairsWhole; }

private:
    bool m_fourBytes;
    bool m_highPairsWhole = false;
    std::array<std::uint8_t, 0x8000> m_pairs{}; // (lead - 0x80) << 8 | trail
};

#if defined(__SSE2__)
// Whether the sixteen bytes at `p` are all from 0x81 to 0xFE.
bool allHighBytes(const unsigned char* p)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i atLeast = _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(static_cast<char>(0x81))), bytes);
    const __m128i atMost = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(static_cast<char>(0xFE))), bytes);
    return _mm_movemask_epi8(_mm_and_si128(atLeast, atMost)) == 0xFFFF;
}
#endif

// Keeps one known character start in multi-byte code page text and walks it
// forward.
class CharacterBoundary {
public:
    CharacterBoundary(std::uint64_t start, const CharacterSteps* steps) : m_boundary(start), m_steps(steps) {}

    // Whether a character starts at `at`; later questions ask only of later places.
    bool startsAt(const std::string& buffer, std::uint64_t bufferStart, std::uint64_t at)
    {
        walkTo(buffer, bufferStart, at);
        return m_boundary == at;
    }
    // A character is known to start at `at`.
    void set(std::uint64_t at) { m_boundary = at; }

    // Moves the known start to `at` or just past it.
    void walkTo(const std::string& buffer, std::uint64_t bufferStart, std::uint64_t at)
    {
        if (m_boundary >= at)
            return;
        const auto* data = reinterpret_cast<const unsigned char*>(buffer.data());
        const auto* p = data + (m_boundary - bufferStart);
        const auto* target = data + (at - bufferStart);
        // A line starts on a character: far behind, the last LF is a nearer start.
        if (target - p > 64) {
            const void* lf = ::memrchr(p, '\n', static_cast<std::size_t>(target - p));
            if (lf)
                p = static_cast<const unsigned char*>(lf) + 1;
        }
        const auto* end = data + buffer.size();
        // Locals: the count kept in the object would be stored and loaded again on every character.
        const CharacterSteps& steps = *m_steps;
        std::size_t count = m_recentCount;
        const auto* stepwiseUntil = p;
        while (p < target) {
#if defined(__SSE2__)
            // Chinese text is mostly such pairs: sixteen bytes are tested at once, and after a block that is not all
            // of them, the next sixteen go a character at a time.
            if (steps.highPairsAreWhole() && p >= stepwiseUntil) {
                while (target - p >= 16 && allHighBytes(p)) {
                    for (int pair = 0; pair < 16; pair += 2)
                        m_recent[count++ % kRecent] = bufferStart + static_cast<std::uint64_t>(p + pair - data);
                    p += 16;
                }
                stepwiseUntil = p + 16;
                if (p >= target)
                    break;
            }
#endif
            m_recent[count++ % kRecent] = bufferStart + static_cast<std::uint64_t>(p - data);
            p += steps.at(p, end);
        }
        m_recentCount = count;
        m_boundary = bufferStart + static_cast<std::uint64_t>(p - data);
    }

    // A character start walked over lately, at least `bytes` before `at` if
    // one is known, from `bufferStart` on; `at` itself when none is.
    std::uint64_t recentStartBefore(std::uint64_t at, std::uint64_t bytes, std::uint64_t bufferStart) const
    {
        std::uint64_t found = at;
        const std::size_t known = std::min(m_recentCount, kRecent);
        for (std::size_t i = 1; i <= known; ++i) {
            const std::uint64_t start = m_recent[(m_recentCount - i) % kRecent];
            if (start >= at)
                continue;
            if (start < bufferStart || start > found)
                break;
            found = start;
            if (at - start >= bytes)
                break;
        }
        return found;
    }

private:
    static constexpr std::size_t kRecent = 64;
    std::uint64_t m_boundary;
    const CharacterSteps* m_steps;
    std::array<std::uint64_t, kRecent> m_recent{};
    std::size_t m_recentCount = 0;
};

// The first `count` characters of a text (a surrogate pair is one character).
std::u16string firstChars(std::u16string text, int count)
{
    std::size_t i = 0;
    for (int n = 0; n < count && i < text.size(); ++n)
        i += (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
    text.resize(i);
    return text;
}

std::u16string lastChars(std::u16string text, int count)
{
    std::size_t i = text.size();
    for (int n = 0; n < count && i > 0; ++n)
        i -= (i >= 2 && text[i - 1] >= 0xDC00 && text[i - 1] < 0xE000 && text[i - 2] >= 0xD800 && text[i - 2] < 0xDC00)
                 ? 2
                 : 1;
    return text.substr(i);
}

// The search of one open file.
class FileSearch {
public:
    FileSearch(int fd, std::uint64_t fileSize, TextEncoding encoding, std::string word, const SearchOptions& options,
               std::stop_token stop, const SearchSink& sink)
        : m_fd(fd), m_fileSize(fileSize), m_encoding(encoding), m_word(std::move(word)), m_options(options),
          m_stop(std::move(stop)), m_sink(sink), m_units{isUtf16(encoding) ? 2u : 1u, isBigEndian(encoding)},
          m_textStart(markOf(encoding).size()), m_counter(m_units, m_textStart),
          m_boundary(m_textStart, isMultiByteCodepage(encoding) ? &CharacterSteps::of(encoding) : nullptr),
          m_decoder(openDecoder(converterNameOf(encoding)))
    {
        const std::size_t contextBytes = 4 * static_cast<std::size_t>(std::max(0, options.contextChars)) + 4;
        m_afterBytes = contextBytes;
        m_backBytes = std::max<std::size_t>(512, contextBytes);
    }

    // 0, or the errno of a failed read.
    int run(SearchSummary& summary)
    {
        const std::size_t n = m_word.size();
        const std::size_t slice = std::max<std::size_t>(m_options.sliceBytes, 16);
        std::uint64_t bufferStart = m_textStart;
        std::uint64_t readAt = m_textStart;
        std::uint64_t scanFrom = m_textStart;
        bool atEnd = false;
        while (!atEnd) {
            if (m_stop.stop_requested()) {
                summary.stopped = true;
                return 0;
            }
            if (m_options.hitsBefore)
                m_hitsBefore = m_options.hitsBefore();
            const std::size_t kept = m_buffer.size();
            m_buffer.resize(kept + slice);
            ssize_t got;
            do
                got = ::pread(m_fd, m_buffer.data() + kept, slice, static_cast<off_t>(readAt));
            while (got < 0 && errno == EINTR);
            if (got < 0)
                return errno;
            m_buffer.resize(kept + static_cast<std::size_t>(got));
            atEnd = got == 0 || readAt + static_cast<std::uint64_t>(got) >= m_fileSize;
            if (const std::size_t nul = findNul(kept, bufferStart); nul < m_buffer.size()) {
                m_buffer.resize(nul);
                atEnd = true;
            }
            summary.bytesSearched += m_buffer.size() - kept;
            readAt += static_cast<std::uint64_t>(got);
            const std::uint64_t bufferEnd = bufferStart + m_buffer.size();

            // Hits start before scanEnd; one that starts later needs more bytes
            // for itself and its context and is found in the next slice.
            const std::uint64_t reserve = n + m_afterBytes;
            std::uint64_t scanEnd = atEnd ? bufferEnd : (bufferEnd > reserve ? bufferEnd - reserve : 0);
            scanEnd = std::max(scanEnd, scanFrom);
            std::vector<SearchHit> found;
            scanFrom = scan(scanFrom, scanEnd, bufferStart, bufferEnd, found, summary);
            if (!found.empty())
                m_sink(std::move(found));
            if (atEnd)
                break;

            // Keeps the bytes a later hit may still need before it.
            std::uint64_t keepFrom = std::min(scanFrom, scanEnd);
            keepFrom = keepFrom > bufferStart + m_backBytes ? keepFrom - m_backBytes : bufferStart;
            keepFrom -= (keepFrom - bufferStart) % m_units.size; // a UTF-16 unit stays whole
            m_counter.advanceTo(m_buffer.data(), bufferStart, keepFrom);
            if (isMultiByteCodepage(m_encoding))
                m_boundary.walkTo(m_buffer, bufferStart, keepFrom);
            m_buffer.erase(0, static_cast<std::size_t>(keepFrom - bufferStart));
            bufferStart = keepFrom;
        }
        return 0;
    }

private:
    // The buffer index of the first NUL that ends the text among the bytes from `from` on.
    std::size_t findNul(std::size_t from, std::uint64_t bufferStart) const
    {
        if (m_units.size == 1) {
            const void* nul = std::memchr(m_buffer.data() + from, 0, m_buffer.size() - from);
            return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - m_buffer.data()) : m_buffer.size();
        }
        std::size_t i = from;
        if ((bufferStart + i) % 2 != 0)
            ++i;
        for (; i + 1 < m_buffer.size(); i += 2)
            if (m_buffer[i] == 0 && m_buffer[i + 1] == 0)
                return i;
        return m_buffer.size();
    }

    // Finds the hits that start in [from, to); gives where the next scan starts.
    std::uint64_t scan(std::uint64_t from, std::uint64_t to, std::uint64_t bufferStart, std::uint64_t bufferEnd,
                       std::vector<SearchHit>& found, SearchSummary& summary)
    {
        const std::size_t n = m_word.size();
        const char* data = m_buffer.data();
        std::uint64_t at = from;
        while (at < to) {
            const std::uint64_t haystackEnd = std::min(bufferEnd, to + n - 1);
            if (haystackEnd < at + n)
                break;
            const char* hit = findWord(data + (at - bufferStart), static_cast<std::size_t>(haystackEnd - at), m_word);
            if (!hit)
                break;
            const std::uint64_t offset = bufferStart + static_cast<std::uint64_t>(hit - data);
            if (!startsCharacter(offset, bufferStart)) {
                at = offset + 1;
                continue;
            }
            m_counter.advanceTo(data, bufferStart, offset);
            // Made in place: a common word has a million hits, and each move copies four strings.
            SearchHit& result = found.emplace_back();
            result.offset = offset;
            result.line = m_counter.line();
            if (summary.hits + m_hitsBefore < m_options.contextHits)
                addContext(result, offset, bufferStart, bufferEnd);
            ++summary.hits;
            at = offset + n;
            if (isMultiByteCodepage(m_encoding))
                m_boundary.set(at);
        }
        return std::max(at, to);
    }

    bool startsCharacter(std::uint64_t offset, std::uint64_t bufferStart)
    {
        if (m_units.size == 2)
            return offset % 2 == 0;
        if (isMultiByteCodepage(m_encoding))
            return m_boundary.startsAt(m_buffer, bufferStart, offset);
        return true; // a whole UTF-8 word matches only whole characters
    }

    bool isBreakAt(std::uint64_t offset, std::uint64_t bufferStart) const
    {
        const unsigned c = m_units.at(m_buffer.data() + (offset - bufferStart));
        return c == u'\n' || c == u'\r';
    }

    // Where the text around a hit may start: a character start on the hit's
    // line, close enough before it for the context.
    std::uint64_t contextStart(std::uint64_t offset, std::uint64_t bufferStart)
    {
        const std::size_t unit = m_units.size;
        std::uint64_t limit = offset > bufferStart + m_backBytes ? offset - m_backBytes : bufferStart;
        if (unit == 2 && (limit % 2) != 0)
            ++limit;
        std::uint64_t start = offset;
        while (start >= limit + unit && !isBreakAt(start - unit, bufferStart))
            start -= unit;
        if (m_encoding == TextEncoding::Utf8 || m_encoding == TextEncoding::Utf8WithMark) {
            while (start < offset && (static_cast<unsigned char>(m_buffer[start - bufferStart]) & 0xC0) == 0x80)
                ++start; // inside a character cut by the limit
        } else if (isMultiByteCodepage(m_encoding) && (start > limit || start == m_textStart)) {
            // Stopped at a line break or the text's start, which a character always follows.
        } else if (isMultiByteCodepage(m_encoding)) {
            // Far into a long line: a character the check of the hit walked over.
            const auto bytes = 2 * static_cast<std::uint64_t>(std::max(0, m_options.contextChars)) + 2;
            start = m_boundary.recentStartBefore(offset, bytes, bufferStart);
        } else if (unit == 2 && start < offset) {
            const unsigned c = m_units.at(m_buffer.data() + (start - bufferStart));
            if (c >= 0xDC00 && c < 0xE000)
                start += 2;
        }
        return start;
    }

    std::u16string decode(std::uint64_t from, std::uint64_t to, std::uint64_t bufferStart)
    {
        std::u16string text((to - from) + 2, u'\0');
        UErrorCode status = U_ZERO_ERROR;
        const char* source = m_buffer.data() + (from - bufferStart);
        const int length =
            ucnv_toUChars(m_decoder.get(), reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()),
                          source, static_cast<int32_t>(to - from), &status);
        text.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
        return text;
    }

    void addContext(SearchHit& hit, std::uint64_t offset, std::uint64_t bufferStart, std::uint64_t bufferEnd)
    {
        const std::uint64_t wordEnd = offset + m_word.size();
        hit.before = lastChars(decode(contextStart(offset, bufferStart), offset, bufferStart), m_options.contextChars);
        hit.match = decode(offset, wordEnd, bufferStart);
        std::uint64_t end = std::min<std::uint64_t>(bufferEnd, wordEnd + m_afterBytes);
        if (m_units.size == 2 && (end - wordEnd) % 2 != 0)
            --end;
        std::uint64_t lineEnd = wordEnd;
        while (lineEnd + m_units.size <= end && !isBreakAt(lineEnd, bufferStart))
            lineEnd += m_units.size;
        hit.after = firstChars(decode(wordEnd, lineEnd, bufferStart), m_options.contextChars);
        // A character cut by the end of the bytes taken decodes as U+FFFD.
        if (lineEnd == end && !hit.after.empty() && hit.after.back() == u'\uFFFD' &&
            static_cast<int>(hit.after.size()) < m_options.contextChars)
            hit.after.pop_back();
    }

    int m_fd;
    std::uint64_t m_fileSize;
    TextEncoding m_encoding;
    std::string m_word;
    const SearchOptions& m_options;
    std::stop_token m_stop;
    const SearchSink& m_sink;
    Units m_units;
    std::uint64_t m_textStart;
    LineCounter m_counter;
    CharacterBoundary m_boundary;
    ConverterPtr m_decoder;
    std::string m_buffer;
    std::size_t m_afterBytes = 0;
    std::size_t m_backBytes = 0;
    std::uint64_t m_hitsBefore = 0;
};

} // namespace

SearchSummary searchBookFile(const std::u16string& path, std::u16string_view word, const SearchOptions& options,
                             std::stop_token stop, const SearchSink& sink)
{
    SearchSummary summary;
    const auto failure = [&path, &summary](int error) {
        summary.status = Status::failure(cannotOpenFileMessage(path, error), error);
        return summary;
    };
    const std::string native = nativePath(path);
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return failure(errno);
    FileDescriptor closer(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return failure(errno);
    if (!S_ISREG(info.st_mode))
        return failure(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);

    if (options.encoding) {
        summary.encoding = *options.encoding;
    } else {
        // Decided as opening the book decides.
        EncodingDecision decision;
        if (Status decided = decideBookFileEncoding(path, decision); !decided.ok()) {
            summary.status = std::move(decided);
            return summary;
        }
        summary.encoding = decision.encoding;
    }
    if (word.empty() || word.find_first_of(u"\r\n", 0, 3) != std::u16string_view::npos)
        return summary;
    std::optional<std::string> bytes = encodeWord(word, summary.encoding);
    if (!bytes || bytes->empty())
        return summary;
    FileSearch search(fd, static_cast<std::uint64_t>(info.st_size), summary.encoding, std::move(*bytes), options,
                      std::move(stop), sink);
    if (const int error = search.run(summary); error != 0)
        return failure(error);
    return summary;
}

SearchJob::SearchJob(const std::u16string& path, std::u16string word, SearchOptions options, SearchSink sink, Done done)
    : m_thread([path, word = std::move(word), options, sink = std::move(sink),
                done = std::move(done)](std::stop_token stop) {
          const SearchSummary summary = searchBookFile(path, word, options, stop, sink);
          if (done)
              done(summary);
      })
{
}

} // namespace wenlark
