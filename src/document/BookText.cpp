#include "document/BookText.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "base/Converter.h"
#include "base/FileMessages.h"
#include "base/Utf.h"
#include "base/FileDescriptor.h"

namespace wenlark {
namespace {

// Collects decoded text into lines as it arrives, chunk by chunk.
class LineSplitter {
public:
    explicit LineSplitter(std::vector<std::u16string>& lines) : m_lines(lines) {}

    bool reachedNul() const { return m_reachedNul; }

    void feed(const char16_t* text, size_t length)
    {
        if (length == 0 || m_reachedNul)
            return;
        const char16_t* end = text + length;
        if (m_afterCr && *text == u'\n')
            ++text; // the LF of a CR LF split across two chunks
        m_afterCr = false;
        const char16_t* lineStart = text;
        for (const char16_t* p = text; p < end; ++p) {
            const char16_t c = *p;
            if (c > u'\r' || (c != u'\n' && c != u'\r' && c != 0))
                continue;
            if (c == 0) {
                m_reachedNul = true;
                m_pending.append(lineStart, p);
                lineStart = end;
                break;
            }
            endLine(lineStart, p);
            if (c == u'\r') {
                if (p + 1 < end && p[1] == u'\n')
                    ++p;
                else
                    m_afterCr = p + 1 == end;
            }
            lineStart = p + 1;
        }
        if (lineStart < end) {
            m_pending.append(lineStart, end);
            m_lineOpen = true;
        }
        if (m_reachedNul && !m_pending.empty())
            m_lineOpen = true;
    }

    void finish()
    {
        if (m_lineOpen)
            m_lines.push_back(std::move(m_pending));
        m_pending.clear();
        m_lineOpen = false;
    }

private:
    void endLine(const char16_t* from, const char16_t* to)
    {
        if (m_pending.empty()) {
            m_lines.emplace_back(from, to);
        } else {
            m_pending.append(from, to);
            m_lines.push_back(std::move(m_pending));
            m_pending = std::u16string();
        }
        m_lineOpen = false;
        m_afterCr = false;
    }

    std::vector<std::u16string>& m_lines;
    std::u16string m_pending; // the start of a line that continues in the next chunk
    bool m_lineOpen = false;  // characters have arrived since the last break
    bool m_afterCr = false;   // the last chunk ended with a CR
    bool m_reachedNul = false;
};

const char* converterName(BookEncoding encoding)
{
    switch (encoding) {
    case BookEncoding::Utf8WithMark:
    case BookEncoding::Utf8:
        return "UTF-8";
    case BookEncoding::Utf16LittleEndian:
        return "UTF-16LE";
    case BookEncoding::Utf16BigEndian:
        return "UTF-16BE";
    case BookEncoding::Cp936:
        break;
    }
    return "windows-936";
}

size_t markLength(BookEncoding encoding)
{
    switch (encoding) {
    case BookEncoding::Utf8WithMark:
        return 3;
    case BookEncoding::Utf16LittleEndian:
    case BookEncoding::Utf16BigEndian:
        return 2;
    default:
        return 0;
    }
}

// Decodes byte chunks with one ICU converter and hands the text to the splitter.
class ChunkDecoder {
public:
    ChunkDecoder(BookEncoding encoding, LineSplitter& splitter)
        : m_converter(openDecoder(converterName(encoding))), m_splitter(splitter), m_buffer(1 << 18)
    {
    }

    void feed(std::string_view bytes, bool last)
    {
        const char* source = bytes.data();
        const char* sourceEnd = source + bytes.size();
        UErrorCode status;
        do {
            status = U_ZERO_ERROR;
            UChar* target = reinterpret_cast<UChar*>(m_buffer.data());
            UChar* targetStart = target;
            ucnv_toUnicode(m_converter.get(), &target, targetStart + m_buffer.size(), &source, sourceEnd,
                           nullptr, last, &status);
            m_splitter.feed(reinterpret_cast<const char16_t*>(targetStart),
                            static_cast<size_t>(target - targetStart));
        } while (status == U_BUFFER_OVERFLOW_ERROR && !m_splitter.reachedNul());
    }

private:
    ConverterPtr m_converter;
    LineSplitter& m_splitter;
    std::vector<char16_t> m_buffer;
};

// Whether bytes up to the first NUL are valid UTF-8 with at least one non-ASCII
// byte, fed in chunks that may cut a sequence in two.
class Utf8Probe {
public:
    void feed(std::string_view bytes, bool last)
    {
        if (m_done)
            return;
        std::string joined;
        if (!m_carry.empty()) {
            joined = m_carry + std::string(bytes);
            bytes = joined;
            m_carry.clear();
        }
        const size_t nul = bytes.find('\0');
        if (nul != std::string_view::npos) {
            bytes = bytes.substr(0, nul);
            last = true;
        }
        size_t cut = bytes.size();
        if (!last)
            cut = completeSequencesEnd(bytes);
        const std::string_view whole = bytes.substr(0, cut);
        if (!isValidUtf8(whole)) {
            m_valid = false;
            m_done = true;
            return;
        }
        if (!m_nonAscii) {
            for (char b : whole) {
                if (static_cast<unsigned char>(b) >= 0x80) {
                    m_nonAscii = true;
                    break;
                }
            }
        }
        m_carry.assign(bytes.substr(cut));
        if (last)
            m_done = true;
    }

    bool isUtf8() const { return m_valid && m_nonAscii; }
    bool decided() const { return m_done; }

private:
    // The end of the last complete sequence: an unfinished lead at the end is carried over.
    static size_t completeSequencesEnd(std::string_view bytes)
    {
        const size_t size = bytes.size();
        for (size_t back = 1; back <= 3 && back <= size; ++back) {
            const auto b = static_cast<unsigned char>(bytes[size - back]);
            if ((b & 0xC0) == 0x80)
                continue; // a trail byte: keep looking for its lead
            if (b >= 0xC0) {
                const size_t needed = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
                return needed > back ? size - back : size;
            }
            return size;
        }
        return size;
    }

    std::string m_carry;
    bool m_valid = true;
    bool m_nonAscii = false;
    bool m_done = false;
};

Status openFailure(const std::u16string& path, int error)
{
    return Status::failure(cannotOpenFileMessage(path, error));
}

// Fills as much of `buffer` as the file still holds; the count, or -1 with errno set.
ssize_t readFully(int fd, std::string& buffer)
{
    return wenlark::readFully(fd, buffer.data(), buffer.size());
}

} // namespace

BookEncoding encodingFromMark(std::string_view prefix)
{
    if (prefix.size() >= 3 && prefix.substr(0, 3) == "\xEF\xBB\xBF")
        return BookEncoding::Utf8WithMark;
    if (prefix.size() >= 2 && prefix.substr(0, 2) == "\xFF\xFE")
        return BookEncoding::Utf16LittleEndian;
    if (prefix.size() >= 2 && prefix.substr(0, 2) == "\xFE\xFF")
        return BookEncoding::Utf16BigEndian;
    return BookEncoding::Cp936;
}

BookText decodeBookBytes(std::string_view bytes)
{
    BookText book;
    book.encoding = encodingFromMark(bytes);
    if (book.encoding == BookEncoding::Cp936) {
        Utf8Probe probe;
        probe.feed(bytes, true);
        if (probe.isUtf8())
            book.encoding = BookEncoding::Utf8;
    }
    LineSplitter splitter(book.lines);
    ChunkDecoder decoder(book.encoding, splitter);
    decoder.feed(bytes.substr(markLength(book.encoding)), true);
    splitter.finish();
    return book;
}

Status readBookFile(const std::u16string& path, BookText& book, size_t chunkBytes)
{
    const int fd = ::open(toUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return openFailure(path, errno);
    FileDescriptor closer(fd);

    std::string chunk(std::max<size_t>(chunkBytes, 4), '\0');
    ssize_t got = readFully(fd, chunk);
    if (got < 0)
        return openFailure(path, errno);
    std::string first = chunk.substr(0, static_cast<size_t>(got));

    BookText result;
    result.encoding = encodingFromMark(first);
    if (result.encoding == BookEncoding::Cp936) {
        // Only a whole-file look can tell UTF-8 from CP936; it usually fails
        // within the first bytes of a CP936 book.
        Utf8Probe probe;
        std::string_view piece = first;
        bool atEnd = static_cast<size_t>(got) < chunk.size();
        probe.feed(piece, atEnd);
        while (!probe.decided()) {
            got = readFully(fd, chunk);
            if (got < 0)
                return openFailure(path, errno);
            atEnd = static_cast<size_t>(got) < chunk.size();
            probe.feed(std::string_view(chunk.data(), static_cast<size_t>(got)), atEnd);
        }
        if (probe.isUtf8())
            result.encoding = BookEncoding::Utf8;
        if (::lseek(fd, static_cast<off_t>(first.size()), SEEK_SET) < 0)
            return openFailure(path, errno);
    }

    LineSplitter splitter(result.lines);
    ChunkDecoder decoder(result.encoding, splitter);
    bool atEnd = first.size() < chunk.size();
    decoder.feed(std::string_view(first).substr(std::min(first.size(), markLength(result.encoding))), atEnd);
    first = std::string();
    while (!atEnd && !splitter.reachedNul()) {
        got = readFully(fd, chunk);
        if (got < 0)
            return openFailure(path, errno);
        atEnd = static_cast<size_t>(got) < chunk.size();
        decoder.feed(std::string_view(chunk.data(), static_cast<size_t>(got)), atEnd);
    }
    splitter.finish();
    book = std::move(result);
    return Status::success();
}

} // namespace wenlark
