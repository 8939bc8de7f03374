#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The line syntax of the settings file, worked on as UTF-8 bytes. All of it
// ("[", "]", "=", blanks, line ends) is ASCII, which never occurs inside a
// UTF-8 multi-byte sequence.
namespace wenlark::ini {

// Every line the program writes ends so.
inline constexpr std::string_view kLineEnd = "\r\n";

// Without the blanks and tabs at either end.
template <typename Char>
std::basic_string_view<Char> trimmed(std::basic_string_view<Char> text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == Char(' ') || text[begin] == Char('\t')))
        ++begin;
    while (end > begin && (text[end - 1] == Char(' ') || text[end - 1] == Char('\t')))
        --end;
    return text.substr(begin, end - begin);
}

// A section or key name as asked for, compared with the names in the file
// without regard to case. Book file names are section names, so the
// comparison folds all of Unicode (ICU's full case folding: "ß" matches
// "SS"); byte equality and ASCII are only shortcuts. The name it is made
// from must outlive it.
class NameMatcher {
public:
    explicit NameMatcher(std::u16string_view name);

    const std::string& utf8() const { return m_utf8; }
    bool matches(std::string_view candidate) const;
    // The name case-folded as matches() compares it; nothing for a name with
    // half of a surrogate pair, which only matches() can compare.
    std::optional<std::u16string> folded() const;

private:
    std::u16string_view m_name;
    std::string m_utf8;
    bool m_ascii;
    // The name's digits and CJK ideographs in UTF-8, in order (caselessMarks).
    std::string m_caselessMarks;
};

// One line of the text: its content without the line end, and where the next
// line starts.
struct Line {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t next = 0;
};

// Walks the lines, accepting CR LF, LF and a lone CR as line ends.
class LineCursor {
public:
    // From `from`, which must be where a line starts.
    explicit LineCursor(std::string_view text, std::size_t from = 0) : m_text(text), m_pos(from) {}

    bool next(Line& line)
    {
        const std::size_t size = m_text.size();
        if (m_pos >= size)
            return false;
        const char* data = m_text.data();
        // The next LF is found once and kept while lone CRs end the lines before it.
        if (!m_newlineKnown || m_newline < m_pos) {
            const void* found = std::memchr(data + m_pos, '\n', size - m_pos);
            m_newline = found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
            m_newlineKnown = true;
        }
        const void* cr = std::memchr(data + m_pos, '\r', m_newline - m_pos);
        const std::size_t end = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : m_newline;
        line.start = m_pos;
        line.end = end;
        if (end == size)
            m_pos = size;
        else if (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')
            m_pos = end + 2;
        else
            m_pos = end + 1;
        line.next = m_pos;
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_newline = 0;
    bool m_newlineKnown = false;
};

// The next line from `from` (where a line starts) whose first character
// after blanks is "[": the only lines that can open a section. A scan for
// that byte instead of a walk over every line. False when none is left.
bool nextBracketLine(std::string_view text, std::size_t from, Line& line);

// Whether the last line LineCursor gives holds nothing but blanks (true for
// an empty text, which has none).
bool lastLineIsBlank(std::string_view text);

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;    // section or key name, trimmed
    std::string_view value;   // raw text after the first "="
    std::size_t equalsAt = 0; // offset of that "=" in the line
};

// What a line without its line end declares.
ParsedLine parseLine(std::string_view line);

// The first key of the first section of that name, as the raw text after
// "=": only the first section of a name counts, and only its first such key.
std::optional<std::string_view> findValue(std::string_view text, const NameMatcher& section, const NameMatcher& key);

// findValue for a text read many times. Start-up asks for some forty keys in
// a file with a section per book; comparing every header of it with ICU
// folding for each key would cost more than reading the file. Here each
// header is folded once and a name is looked up in a table. The text must
// outlive the index.
class SectionIndex {
public:
    explicit SectionIndex(std::string_view text);

    std::optional<std::string_view> findValue(const NameMatcher& section, const NameMatcher& key) const;

private:
    struct Body {
        std::size_t start = 0; // after the header's line
        std::size_t end = 0;   // where the next header's line starts
    };

    std::string_view m_text;
    std::unordered_map<std::u16string, Body> m_firstByName; // by folded name
};

// Whether the entry would read back as written: a name or value that would
// split the line, or a key that would read as another key or as a section,
// cannot be written.
bool isWritableEntry(std::u16string_view section, std::u16string_view key, std::u16string_view value);

// Copies text whose end is a line boundary, every line ended by CR LF.
void appendLines(std::string& out, std::string_view text);

} // namespace wenlark::ini
