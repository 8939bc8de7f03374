#include "base/IniSyntax.h"

#include <cstdint>
#include <iterator>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "base/Utf.h"

namespace wenlark::ini {
namespace {

bool asciiCaseEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + ('a' - 'A'));
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + ('a' - 'A'));
        if (x != y)
            return false;
    }
    return true;
}

bool hasLineBreak(std::u16string_view text)
{
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

// Whether every line of the text ends in CR LF, the last one included.
bool endsEveryLineWithCrLf(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    if (n == 0)
        return true;
    if (p[0] == '\n' || p[n - 1] != '\n')
        return false;
    // Every LF follows a CR and every CR precedes an LF. Branch-free, so the
    // compiler can vectorise it.
    unsigned mismatch = 0;
    for (std::size_t i = 1; i < n; ++i)
        mismatch |= static_cast<unsigned>(p[i] == '\n') ^ static_cast<unsigned>(p[i - 1] == '\r');
    return mismatch == 0;
}

std::optional<std::u16string> foldedUnits(std::u16string_view units)
{
    // Folding grows a unit to at most three (U+0390 and kin).
    std::u16string out(units.size() * 3 + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strFoldCase(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                                         reinterpret_cast<const UChar*>(units.data()),
                                         static_cast<int32_t>(units.size()), U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// What ICU's full case folding makes of UTF-8 as matches() converts it:
// invalid bytes become U+FFFD. Nothing when ICU fails, as matches() fails.
std::optional<std::u16string> foldedUtf8(std::string_view name)
{
    if (isAscii(name)) {
        std::u16string out(name.size(), u'\0');
        for (std::size_t i = 0; i < name.size(); ++i)
            out[i] = static_cast<char16_t>(name[i] >= 'A' && name[i] <= 'Z' ? name[i] + ('a' - 'A') : name[i]);
        return out;
    }
    std::u16string units(name.size(), u'\0'); // a byte gives at most one unit
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(units.data()), static_cast<int32_t>(units.size()), &length,
                         name.data(), static_cast<int32_t>(name.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    units.resize(static_cast<std::size_t>(length));
    return foldedUnits(units);
}

// Book names are section names, and a file with a section per book makes
// the folding compare of every header the cost of a write. Most of a
// Chinese book's name is ideographs and digits, which case folding leaves
// alone and which no other character folds into. Two names that fold alike
// therefore hold the same of them in the same order: comparing that cheap
// trace of the bytes rules out almost every other book before ICU is asked.
// The ideographs taken are U+4000 to U+9FFF, the three-byte sequences that
// start with E4 to E9.
bool isCaselessLead(unsigned char byte)
{
    return byte >= 0xE4 && byte <= 0xE9;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Calls `mark` with each caseless character of well-formed or broken UTF-8;
// a broken sequence is no character (it reads as U+FFFD).
template <typename Mark>
bool forEachCaselessMark(std::string_view text, Mark mark)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] >= '0' && p[i] <= '9') {
            if (!mark(std::string_view(text.data() + i, 1)))
                return false;
        } else if (isCaselessLead(p[i]) && i + 2 < n && isContinuation(p[i + 1]) && isContinuation(p[i + 2])) {
            if (!mark(std::string_view(text.data() + i, 3)))
                return false;
            i += 2;
        }
    }
    return true;
}

std::string caselessMarks(std::u16string_view name)
{
    std::string marks;
    for (const char16_t c : name) {
        if ((c >= u'0' && c <= u'9') || (c >= 0x4000 && c <= 0x9FFF))
            marks += toUtf8(std::u16string_view(&c, 1));
    }
    return marks;
}

// Whether the candidate's caseless characters are exactly `marks`.
bool hasCaselessMarks(std::string_view candidate, std::string_view marks)
{
    std::size_t at = 0;
    const bool inOrder = forEachCaselessMark(candidate, [&](std::string_view one) {
        if (marks.substr(at, one.size()) != one)
            return false;
        at += one.size();
        return true;
    });
    return inOrder && at == marks.size();
}

} // namespace

NameMatcher::NameMatcher(std::u16string_view name)
    : m_name(trimmed(name)), m_utf8(toUtf8(m_name)), m_ascii(isAscii(m_utf8)), m_caselessMarks(caselessMarks(m_name))
{
}

bool NameMatcher::matches(std::string_view candidate) const
{
    if (candidate == m_utf8)
        return true;
    const bool candidateAscii = isAscii(candidate);
    if (m_ascii && candidateAscii)
        return asciiCaseEqual(candidate, m_utf8);
    if (!hasCaselessMarks(candidate, m_caselessMarks))
        return false;
    // Names are short; a longer one uses the heap.
    char16_t local[128];
    std::u16string heap;
    char16_t* units = local;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(units), static_cast<int32_t>(std::size(local)), &length,
                         candidate.data(), static_cast<int32_t>(candidate.size()), 0xFFFD, nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        heap.resize(static_cast<std::size_t>(length));
        units = heap.data();
        status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(reinterpret_cast<UChar*>(units), length, &length, candidate.data(),
                             static_cast<int32_t>(candidate.size()), 0xFFFD, nullptr, &status);
    }
    if (U_FAILURE(status))
        return false;
    status = U_ZERO_ERROR;
    const int order =
        u_strCaseCompare(reinterpret_cast<const UChar*>(units), length, reinterpret_cast<const UChar*>(m_name.data()),
                         static_cast<int32_t>(m_name.size()), U_FOLD_CASE_DEFAULT, &status);
    return U_SUCCESS(status) && order == 0;
}

std::optional<std::u16string> NameMatcher::folded() const
{
    // With half a pair, the UTF-8 form (matched byte for byte) is not the name.
    for (std::size_t i = 0; i < m_name.size(); ++i) {
        if (U16_IS_LEAD(m_name[i]) && i + 1 < m_name.size() && U16_IS_TRAIL(m_name[i + 1]))
            ++i;
        else if (U16_IS_SURROGATE(m_name[i]))
            return std::nullopt;
    }
    if (m_ascii)
        return foldedUtf8(m_utf8);
    return foldedUnits(m_name);
}

bool nextBracketLine(std::string_view text, std::size_t from, Line& line)
{
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t pos = from;
    while (pos < size) {
        const void* found = std::memchr(data + pos, '[', size - pos);
        if (!found)
            return false;
        const auto bracket = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        std::size_t start = bracket;
        while (start > from && (data[start - 1] == ' ' || data[start - 1] == '\t'))
            --start;
        if (start == from || data[start - 1] == '\n' || data[start - 1] == '\r') {
            std::size_t end = bracket;
            while (end < size && data[end] != '\r' && data[end] != '\n')
                ++end;
            line.start = start;
            line.end = end;
            if (end == size)
                line.next = size;
            else if (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')
                line.next = end + 2;
            else
                line.next = end + 1;
            return true;
        }
        pos = bracket + 1;
    }
    return false;
}

bool lastLineIsBlank(std::string_view text)
{
    if (text.empty())
        return true;
    std::size_t end = text.size();
    if (text[end - 1] == '\n') {
        --end;
        if (end > 0 && text[end - 1] == '\r')
            --end;
    } else if (text[end - 1] == '\r') {
        --end;
    }
    std::size_t start = end;
    while (start > 0 && text[start - 1] != '\r' && text[start - 1] != '\n')
        --start;
    return trimmed(text.substr(start, end - start)).empty();
}

ParsedLine parseLine(std::string_view line)
{
    ParsedLine parsed;
    const std::string_view body = trimmed(line);
    if (!body.empty() && body.front() == '[') {
        // The last "]" closes the name: file names may hold "]" themselves.
        const std::size_t close = body.rfind(']');
        if (close != std::string_view::npos && close > 0) {
            parsed.kind = LineKind::Section;
            parsed.name = trimmed(body.substr(1, close - 1));
            return parsed;
        }
    }
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos) {
        parsed.kind = LineKind::Key;
        parsed.name = trimmed(line.substr(0, equals));
        parsed.value = line.substr(equals + 1);
        parsed.equalsAt = equals;
    }
    return parsed;
}

std::optional<std::string_view> findValue(std::string_view text, const NameMatcher& section, const NameMatcher& key)
{
    LineCursor cursor(text);
    Line line;
    bool inSection = false;
    while (cursor.next(line)) {
        const ParsedLine parsed = parseLine(text.substr(line.start, line.end - line.start));
        if (parsed.kind == LineKind::Section) {
            if (inSection)
                return std::nullopt; // only the first section of a name counts
            inSection = section.matches(parsed.name);
        } else if (inSection && parsed.kind == LineKind::Key && key.matches(parsed.name)) {
            return parsed.value;
        }
    }
    return std::nullopt;
}

SectionIndex::SectionIndex(std::string_view text) : m_text(text)
{
    LineCursor cursor(text);
    Line line;
    Body* open = nullptr; // the body being measured, when its name came first
    while (cursor.next(line)) {
        const ParsedLine parsed = parseLine(text.substr(line.start, line.end - line.start));
        if (parsed.kind != LineKind::Section)
            continue;
        if (open) {
            open->end = line.start;
            open = nullptr;
        }
        std::optional<std::u16string> name = foldedUtf8(parsed.name);
        if (!name)
            continue; // matches() cannot compare it either
        const auto [at, added] = m_firstByName.try_emplace(std::move(*name), Body{line.next, text.size()});
        if (added)
            open = &at->second;
    }
}

std::optional<std::string_view> SectionIndex::findValue(const NameMatcher& section, const NameMatcher& key) const
{
    const std::optional<std::u16string> name = section.folded();
    if (!name)
        return ini::findValue(m_text, section, key);
    const auto found = m_firstByName.find(*name);
    if (found == m_firstByName.end())
        return std::nullopt;
    const std::string_view body = m_text.substr(found->second.start, found->second.end - found->second.start);
    LineCursor cursor(body);
    Line line;
    while (cursor.next(line)) {
        const ParsedLine parsed = parseLine(body.substr(line.start, line.end - line.start));
        if (parsed.kind == LineKind::Key && key.matches(parsed.name))
            return parsed.value;
    }
    return std::nullopt;
}

bool isWritableEntry(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    const std::u16string_view keyName = trimmed(key);
    if (keyName.find(u'=') != std::u16string_view::npos)
        return false;
    return keyName.empty() || keyName.front() != u'[';
}

void appendLines(std::string& out, std::string_view text)
{
    if (endsEveryLineWithCrLf(text)) {
        out.append(text); // our own files, written before
        return;
    }
    LineCursor cursor(text);
    Line line;
    while (cursor.next(line)) {
        out.append(text.data() + line.start, line.end - line.start);
        out.append(kLineEnd);
    }
}

} // namespace wenlark::ini
