#include "document/ImportCopy.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "base/AtomicFile.h"
#include "base/Codepage.h"
#include "base/FileDescriptor.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMarkLength = 3;
// The longest UTF-8 sequence minus one: what a piece of the file can cut off.
constexpr std::size_t kMaxCutBytes = 3;
// The copy is encoded into a buffer of about this size and written out piece by piece.
constexpr std::size_t kWriteChunk = std::size_t{4} << 20;

// How many bytes at the end of `bytes` begin a UTF-8 sequence that the end
// cuts short; they are checked again together with the next piece.
std::size_t cutSequenceLength(std::string_view bytes)
{
    for (std::size_t back = 1; back <= kMaxCutBytes && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for the lead
        if (byte < 0xC0)
            return 0;
        const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        return needed > back ? back : 0;
    }
    return 0;
}

bool hasNonAscii(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Goes on reading after the first bytes, which `buffer` already holds.
CopyEncoding utf8OrCp936(int fd, std::string& buffer, std::size_t pending, std::size_t chunkSize)
{
    bool nonAscii = false;
    for (;;) {
        const ssize_t got = readFully(fd, buffer.data() + pending, chunkSize);
        if (got < 0)
            return CopyEncoding::NoCopy;
        const std::size_t total = pending + static_cast<std::size_t>(got);
        const std::string_view bytes(buffer.data(), total);
        // At the end of the file nothing can complete a cut sequence any more.
        const std::size_t cut = got == 0 ? 0 : cutSequenceLength(bytes);
        const std::string_view whole = bytes.substr(0, total - cut);
        if (!isValidUtf8(whole))
            return CopyEncoding::Cp936;
        nonAscii = nonAscii || hasNonAscii(whole);
        if (got == 0)
            break;
        std::memmove(buffer.data(), buffer.data() + total - cut, cut);
        pending = cut;
    }
    return nonAscii ? CopyEncoding::Utf8 : CopyEncoding::Cp936;
}

std::string_view markOf(CopyEncoding encoding)
{
    switch (encoding) {
    case CopyEncoding::Utf8Bom:
        return "\xEF\xBB\xBF";
    case CopyEncoding::Utf16Le:
        return "\xFF\xFE";
    case CopyEncoding::Utf16Be:
        return "\xFE\xFF";
    default:
        return {};
    }
}

void appendUtf16(std::string& out, std::u16string_view text, CopyEncoding encoding)
{
    const bool bigEndian = encoding == CopyEncoding::Utf16Be;
    std::size_t at = out.size();
    out.resize(at + 2 * text.size());
    for (const char16_t unit : text) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        out[at++] = bigEndian ? high : low;
        out[at++] = bigEndian ? low : high;
    }
}

// One line of the copy with its CR LF.
void appendLine(std::string& out, std::u16string_view line, CopyEncoding encoding)
{
    switch (encoding) {
    case CopyEncoding::Utf8Bom:
    case CopyEncoding::Utf8:
        out += toUtf8(line);
        out += "\r\n";
        break;
    case CopyEncoding::Utf16Le:
    case CopyEncoding::Utf16Be:
        appendUtf16(out, line, encoding);
        appendUtf16(out, u"\r\n", encoding);
        break;
    default:
        out += cp936::encode(line);
        out += "\r\n";
        break;
    }
}

Status writeCopy(const TextLines& lines, CopyEncoding encoding, const std::u16string& target)
{
    AtomicFileWriter copy(target);
    if (Status opened = copy.open(); !opened.ok())
        return opened;
    std::string buffer;
    buffer.reserve(kWriteChunk + kWriteChunk / 4);
    buffer += markOf(encoding);
    for (const std::u16string& line : lines) {
        appendLine(buffer, line, encoding);
        if (buffer.size() >= kWriteChunk) {
            if (Status written = copy.append(buffer); !written.ok())
                return written;
            buffer.clear();
        }
    }
    if (Status written = copy.append(buffer); !written.ok())
        return written;
    return copy.commit();
}

} // namespace

CopyEncoding copyEncodingOf(const fs::path& source, std::size_t chunkSize)
{
    chunkSize = std::max<std::size_t>(chunkSize, 1);
    FileDescriptor file(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return CopyEncoding::NoCopy;
    std::string buffer(kMaxCutBytes + chunkSize, '\0');
    static_assert(kMarkLength <= kMaxCutBytes, "the mark is checked again as the start of the UTF-8 test");
    if (readFully(file.get(), buffer.data(), kMarkLength) != static_cast<ssize_t>(kMarkLength))
        return CopyEncoding::NoCopy;
    const std::string_view mark(buffer.data(), kMarkLength);
    if (mark == "\xEF\xBB\xBF")
        return CopyEncoding::Utf8Bom;
    if (mark.starts_with("\xFF\xFE"))
        return CopyEncoding::Utf16Le;
    if (mark.starts_with("\xFE\xFF"))
        return CopyEncoding::Utf16Be;
    return utf8OrCp936(file.get(), buffer, kMarkLength, chunkSize);
}

Status saveImportCopy(ReadingState& state)
{
    if (!state.FileLoaded)
        return Status::success();
    // Read before anything is written: the source may be the very file the copy replaces.
    const CopyEncoding encoding = copyEncodingOf(toPath(state.FilePath));
    if (encoding == CopyEncoding::NoCopy)
        return Status::success();
    state.Utf8Bom = encoding == CopyEncoding::Utf8Bom;
    return writeCopy(state.Lines, encoding, state.AppDir + fileNameOf(state.FilePath));
}

} // namespace wenlark
