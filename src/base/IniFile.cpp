#include "base/IniFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "base/AtomicFile.h"
#include "base/Codepage.h"
#include "base/Converter.h"
#include "base/FileDescriptor.h"
#include "base/FileMessages.h"
#include "base/Utf.h"

// The file is worked on as UTF-8 bytes, the form it is written in: a page
// turn rewrites the whole file, and converting every line to UTF-16 and back
// would cost more than the disk. Files in other encodings are converted once
// on the way in. All the syntax ("[", "]", "=", blanks, line ends) is ASCII,
// which never occurs inside a UTF-8 multi-byte sequence.

namespace wenlark {
namespace {

constexpr size_t kMaxValueLength = 2047;
// A settings file beyond this is broken beyond use; reading it would only
// exhaust memory (and ICU takes 32-bit lengths).
constexpr size_t kMaxFileBytes = 64u << 20;
constexpr std::string_view kLineEnd = "\r\n";

template <typename Char>
std::basic_string_view<Char> trimmed(std::basic_string_view<Char> text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == Char(' ') || text[begin] == Char('\t')))
        ++begin;
    while (end > begin && (text[end - 1] == Char(' ') || text[end - 1] == Char('\t')))
        --end;
    return text.substr(begin, end - begin);
}

bool isAscii(std::string_view text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool asciiCaseEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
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

// A section or key name as asked for, compared with the names in the file
// without regard to case. Book file names are section names, so the
// comparison folds all of Unicode (ICU's full case folding: "ß" matches
// "SS"); byte equality and ASCII are only shortcuts.
class NameMatcher {
public:
    explicit NameMatcher(std::u16string_view name)
        : m_name(trimmed(name)), m_utf8(toUtf8(m_name)), m_ascii(isAscii(m_utf8))
    {
    }

    const std::string& utf8() const { return m_utf8; }

    bool matches(std::string_view candidate) const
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
        u_strFromUTF8WithSub(reinterpret_cast<UChar*>(units), static_cast<int32_t>(std::size(local)), &length, candidate.data(),
                             static_cast<int32_t>(candidate.size()), 0xFFFD, nullptr, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            heap.resize(static_cast<size_t>(length));
            units = heap.data();
            status = U_ZERO_ERROR;
            u_strFromUTF8WithSub(reinterpret_cast<UChar*>(units), length, &length, candidate.data(),
                                 static_cast<int32_t>(candidate.size()), 0xFFFD, nullptr, &status);
        }
        if (U_FAILURE(status))
            return false;
        status = U_ZERO_ERROR;
        const int order = u_strCaseCompare(reinterpret_cast<const UChar*>(units), length,
                                           reinterpret_cast<const UChar*>(m_name.data()),
                                           static_cast<int32_t>(m_name.size()), U_FOLD_CASE_DEFAULT, &status);
        return U_SUCCESS(status) && order == 0;
    }

private:
    std::u16string_view m_name;
    std::string m_utf8;
    bool m_ascii;
};

// One line of the text: its content without the line end, and where the next
// line starts.
struct Line {
    size_t start = 0;
    size_t end = 0;
    size_t next = 0;
};

// Walks the lines, accepting CR LF, LF and a lone CR as line ends.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : m_text(text) {}

    bool next(Line& line)
    {
        const size_t size = m_text.size();
        if (m_pos >= size)
            return false;
        const char* data = m_text.data();
        if (!m_newlineKnown || m_newline < m_pos) {
            const void* found = std::memchr(data + m_pos, '\n', size - m_pos);
            m_newline = found ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
            m_newlineKnown = true;
        }
        const void* cr = std::memchr(data + m_pos, '\r', m_newline - m_pos);
        const size_t end = cr ? static_cast<size_t>(static_cast<const char*>(cr) - data) : m_newline;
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
    size_t m_pos = 0;
    size_t m_newline = 0;
    bool m_newlineKnown = false;
};

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // raw text after the first "="
    size_t equalsAt = 0;    // offset of that "=" in the line
};

ParsedLine parseLine(std::string_view line)
{
    ParsedLine parsed;
    const std::string_view body = trimmed(line);
    if (!body.empty() && body.front() == '[') {
        // The last "]" closes the name: file names may hold "]" themselves.
        const size_t close = body.rfind(']');
        if (close != std::string_view::npos && close > 0) {
            parsed.kind = LineKind::Section;
            parsed.name = trimmed(body.substr(1, close - 1));
            return parsed;
        }
    }
    const size_t equals = line.find('=');
    if (equals != std::string_view::npos) {
        parsed.kind = LineKind::Key;
        parsed.name = trimmed(line.substr(0, equals));
        parsed.value = line.substr(equals + 1);
        parsed.equalsAt = equals;
    }
    return parsed;
}

// Files written on Windows come as UTF-16 with a mark or in the ANSI code
// page; ours are UTF-8. Whatever came in leaves as well-formed UTF-8, so that
// a rewrite can never turn it into something read as CP936.
void convertToUtf8(std::string& bytes)
{
    const auto byteAt = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE) {
        bytes = toUtf8(decodeWith("UTF-16LE", std::string_view(bytes).substr(2)));
    } else if (bytes.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF) {
        bytes = toUtf8(decodeWith("UTF-16BE", std::string_view(bytes).substr(2)));
    } else if (bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) {
        bytes.erase(0, 3);
        if (!isValidUtf8(bytes))
            bytes = toUtf8(fromUtf8(bytes));
    } else if (!isValidUtf8(bytes)) {
        bytes = toUtf8(cp936::decode(bytes));
    }
}

// Page turns rewrite the file again and again. Keeping the buffers spares
// the allocator giving their pages back to the system and faulting them in
// again on every write, which costs more than the parsing.
class ScratchBuffer {
public:
    explicit ScratchBuffer(std::string& buffer) : m_buffer(buffer) { m_buffer.clear(); }
    ~ScratchBuffer()
    {
        constexpr size_t kKeptCapacity = 4u << 20;
        if (m_buffer.capacity() > kKeptCapacity)
            std::string().swap(m_buffer);
    }
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;

    std::string& get() { return m_buffer; }

private:
    std::string& m_buffer;
};

std::string& fileBuffer()
{
    thread_local std::string buffer;
    return buffer;
}

std::string& outputBuffer()
{
    thread_local std::string buffer;
    return buffer;
}

enum class LoadResult { Loaded, Missing, Refused };

struct LoadedFile {
    LoadResult result = LoadResult::Missing;
    mode_t mode = 0;
};

// "Missing" only when nothing is there: a file that exists but cannot be read
// must not be replaced by a near-empty one.
LoadedFile loadFile(const std::string& path, std::string& bytes)
{
    LoadedFile file;
    if (path.empty())
        return file;
    if (path.find('\0') != std::string::npos) {
        // The system would see only the part before it: another file.
        file.result = LoadResult::Refused;
        return file;
    }
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        file.result = errno == ENOENT ? LoadResult::Missing : LoadResult::Refused;
        return file;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)
        || static_cast<uint64_t>(info.st_size) > kMaxFileBytes) {
        file.result = LoadResult::Refused;
        return file;
    }
    file.mode = info.st_mode & 07777;
    // One byte to spare lets the read see the end without growing the buffer.
    bytes.resize(static_cast<size_t>(info.st_size) + 1);
    size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            // The file grew since fstat; keep reading to its end.
            if (bytes.size() > kMaxFileBytes) {
                file.result = LoadResult::Refused;
                return file;
            }
            bytes.resize(bytes.size() + 4096);
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            file.result = LoadResult::Refused;
            return file;
        }
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    bytes.resize(filled);
    file.result = LoadResult::Loaded;
    return file;
}

// The first key of the first section of that name, as the raw text after "=".
std::optional<std::string_view> findValue(std::string_view text, const NameMatcher& section,
                                          const NameMatcher& key)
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

std::optional<std::u16string> readValue(const std::u16string& path, std::u16string_view section,
                                        std::u16string_view key)
{
    ScratchBuffer buffer(fileBuffer());
    std::string& text = buffer.get();
    if (loadFile(toUtf8(path), text).result != LoadResult::Loaded)
        return std::nullopt;
    convertToUtf8(text);
    const std::optional<std::string_view> raw = findValue(text, NameMatcher(section), NameMatcher(key));
    if (!raw)
        return std::nullopt;

    std::string_view value = trimmed(*raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    // No UTF-8 character takes more than 3 bytes per UTF-16 unit: converting
    // this much is enough for the cut, whatever the line's length.
    std::u16string units = fromUtf8(value.substr(0, kMaxValueLength * 3 + 3));
    if (units.size() > kMaxValueLength) {
        units.resize(kMaxValueLength);
        // Never leave half of a surrogate pair at the cut.
        if (U16_IS_LEAD(units.back()))
            units.pop_back();
    }
    return units;
}

bool hasLineBreak(std::u16string_view text)
{
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

// A name or value that would read back as something else, or split the line,
// cannot be written.
bool writable(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    const std::u16string_view keyName = trimmed(key);
    if (keyName.find(u'=') != std::u16string_view::npos)
        return false;
    return keyName.empty() || keyName.front() != u'[';
}

// Whether every line of the text ends in CR LF, the last one included.
bool endsEveryLineWithCrLf(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    if (n == 0)
        return true;
    if (p[0] == '\n' || p[n - 1] != '\n')
        return false;
    // Every LF follows a CR and every CR precedes an LF. Branch-free, so the
    // compiler can vectorise it.
    unsigned mismatch = 0;
    for (size_t i = 1; i < n; ++i)
        mismatch |= static_cast<unsigned>(p[i] == '\n') ^ static_cast<unsigned>(p[i - 1] == '\r');
    return mismatch == 0;
}

// Copies text whose end is a line boundary, every line ended by CR LF.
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

enum class Edit { Write, Delete };

// A span of the old text replaced by new text; spans start and end on line
// boundaries.
struct Splice {
    size_t from = 0;
    size_t to = 0;
    std::string text;
};

// Every write goes through here: read the file as it is now, change one key,
// replace the file.
Status editFile(const std::u16string& path, std::u16string_view sectionName, std::u16string_view keyName,
                std::u16string_view newValue, Edit edit)
{
    if (path.empty())
        return Status::failure(unableToWriteMessage(path));
    if (edit == Edit::Write && !writable(sectionName, keyName, newValue))
        return Status::failure(unableToWriteMessage(path));

    const std::string nativePath = toUtf8(path);
    ScratchBuffer fileScratch(fileBuffer());
    std::string& text = fileScratch.get();
    const LoadedFile file = loadFile(nativePath, text);
    if (file.result == LoadResult::Refused)
        return Status::failure(unableToWriteMessage(path));
    // The rename would replace a read-only file as well; honour its mode.
    if (file.result == LoadResult::Loaded && ::faccessat(AT_FDCWD, nativePath.c_str(), W_OK, AT_EACCESS) != 0)
        return Status::failure(unableToWriteMessage(path));
    convertToUtf8(text);
    const NameMatcher section(sectionName);
    const NameMatcher key(keyName);
    const std::string value = toUtf8(newValue);

    // Only the lines up to the end of the section are looked at.
    std::vector<Splice> splices;
    bool sectionFound = false;
    bool keyFound = false;
    bool lastLineBlank = true;
    size_t insertAt = 0; // after the section's last non-blank line
    LineCursor cursor(text);
    Line line;
    while (cursor.next(line)) {
        const std::string_view content(text.data() + line.start, line.end - line.start);
        const ParsedLine parsed = parseLine(content);
        lastLineBlank = trimmed(content).empty();
        if (parsed.kind == LineKind::Section) {
            if (sectionFound)
                break;
            if (section.matches(parsed.name)) {
                sectionFound = true;
                insertAt = line.next;
            }
            continue;
        }
        if (!sectionFound)
            continue;
        if (!lastLineBlank)
            insertAt = line.next;
        if (parsed.kind != LineKind::Key || !key.matches(parsed.name))
            continue;
        if (edit == Edit::Delete) {
            // Every copy goes, so that no shadowed duplicate reappears.
            splices.push_back({line.start, line.next, {}});
        } else if (!keyFound) {
            if (parsed.value == value)
                return Status::success(); // nothing changes; spare the disk
            // The key keeps its spelling and place; only the value changes.
            std::string replaced(content.substr(0, parsed.equalsAt + 1));
            replaced += value;
            replaced += kLineEnd;
            splices.push_back({line.start, line.next, std::move(replaced)});
            keyFound = true;
            break; // the first copy is the one written
        }
        keyFound = true;
    }

    if (edit == Edit::Delete && !keyFound)
        return Status::success();
    if (edit == Edit::Write && !sectionFound) {
        // A blank line keeps the new section apart from the one before it.
        std::string added = lastLineBlank ? "" : std::string(kLineEnd);
        added += '[' + section.utf8() + ']';
        added += kLineEnd;
        added += key.utf8() + '=' + value;
        added += kLineEnd;
        splices.push_back({text.size(), text.size(), std::move(added)});
    } else if (edit == Edit::Write && !keyFound) {
        splices.push_back({insertAt, insertAt, key.utf8() + '=' + value + std::string(kLineEnd)});
    }

    ScratchBuffer outScratch(outputBuffer());
    std::string& out = outScratch.get();
    // Room for a CR before every LF of a file written with bare LFs.
    out.reserve(text.size() + text.size() / 8 + value.size() + section.utf8().size() + key.utf8().size() + 16);
    size_t copied = 0;
    for (const Splice& splice : splices) {
        appendLines(out, std::string_view(text).substr(copied, splice.from - copied));
        out += splice.text;
        copied = splice.to;
    }
    appendLines(out, std::string_view(text).substr(copied));

    const std::optional<mode_t> keepMode =
        file.result == LoadResult::Loaded ? std::optional<mode_t>(file.mode) : std::nullopt;
    if (!replaceFileAtomically(path, out, keepMode).ok())
        return Status::failure(unableToWriteMessage(path));
    return Status::success();
}

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

unsigned hexValue(char16_t c)
{
    if (c <= u'9')
        return c - u'0';
    return (c | 0x20) - u'a' + 10;
}

} // namespace

IniFile::IniFile(std::u16string path) : m_path(std::move(path)) {}

std::u16string IniFile::readString(std::u16string_view section, std::u16string_view key,
                                   std::u16string_view defaultValue) const
{
    std::optional<std::u16string> value = readValue(m_path, section, key);
    return value ? std::move(*value) : std::u16string(defaultValue);
}

int IniFile::readInteger(std::u16string_view section, std::u16string_view key, int defaultValue) const
{
    const std::optional<std::u16string> value = readValue(m_path, section, key);
    return value ? parseIniInteger(*value, defaultValue) : defaultValue;
}

bool IniFile::readBool(std::u16string_view section, std::u16string_view key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

Status IniFile::writeString(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    return editFile(m_path, section, key, value, Edit::Write);
}

Status IniFile::writeInteger(std::u16string_view section, std::u16string_view key, int value)
{
    const std::string digits = std::to_string(value);
    return editFile(m_path, section, key, std::u16string(digits.begin(), digits.end()), Edit::Write);
}

Status IniFile::writeBool(std::u16string_view section, std::u16string_view key, bool value)
{
    return editFile(m_path, section, key, value ? u"1" : u"0", Edit::Write);
}

Status IniFile::deleteKey(std::u16string_view section, std::u16string_view key)
{
    return editFile(m_path, section, key, {}, Edit::Delete);
}

int parseIniInteger(std::u16string_view text, int defaultValue)
{
    size_t digitsAt = 0;
    bool hex = false;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        hex = true;
        digitsAt = 2;
    } else if (text.size() > 1 && text[0] == u'$') {
        hex = true;
        digitsAt = 1;
    }
    if (hex) {
        // Up to 32 bits, taken as the two's complement: 0xFFFFFFFF is -1.
        uint64_t value = 0;
        for (size_t i = digitsAt; i < text.size(); ++i) {
            if (!isHexDigit(text[i]))
                return defaultValue;
            value = value << 4 | hexValue(text[i]);
            if (value > 0xFFFFFFFFu)
                return defaultValue;
        }
        return static_cast<int>(static_cast<uint32_t>(value));
    }

    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return defaultValue;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9')
            return defaultValue;
        value = value * 10 + (c - u'0');
        if (value > int64_t{INT32_MAX} + 1)
            return defaultValue;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return defaultValue;
    return static_cast<int>(value);
}

} // namespace wenlark
