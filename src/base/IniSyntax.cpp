#include "base/IniSyntax.h"

#include <cstdint>
#include <iterator>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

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

} // namespace

NameMatcher::NameMatcher(std::u16string_view name)
    : m_name(trimmed(name)), m_utf8(toUtf8(m_name)), m_ascii(isAscii(m_utf8))
{
}

bool NameMatcher::matches(std::string_view candidate) const
{
    if (candidate == m_utf8)
        return true;
    const bool candidateAscii = isAscii(candidate);
    if (m_ascii && candidateAscii)
        return asciiCaseEqual(candidate, m_utf8);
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
