#include "document/ImportCopy.h"

#include <algorithm>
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

// A source shorter than the longest mark is not copied.
constexpr std::size_t kMinimumSourceBytes = 3;
// The copy is encoded into a buffer of about this size and written out piece by piece.
constexpr std::size_t kWriteChunk = std::size_t{4} << 20;

void appendUtf16(std::string& out, std::u16string_view text, TextEncoding encoding)
{
    const bool bigEndian = encoding == TextEncoding::Utf16BigEndian;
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
void appendLine(std::string& out, std::u16string_view line, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8WithMark:
    case TextEncoding::Utf8:
        out += toUtf8(line);
        out += "\r\n";
        break;
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16BigEndian:
        appendUtf16(out, line, encoding);
        appendUtf16(out, u"\r\n", encoding);
        break;
    case TextEncoding::Cp936:
        out += cp936::encode(line);
        out += "\r\n";
        break;
    }
}

Status writeCopy(const TextLines& lines, TextEncoding encoding, const std::u16string& target)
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

std::optional<TextEncoding> copyEncodingOf(const fs::path& source, std::size_t chunkSize)
{
    chunkSize = std::max<std::size_t>(chunkSize, 1);
    FileDescriptor file(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    std::string piece(chunkSize, '\0');
    EncodingDetector detector;
    std::size_t total = 0;
    for (;;) {
        const ssize_t got = readFully(file.get(), piece.data(), piece.size());
        if (got < 0)
            return std::nullopt;
        total += static_cast<std::size_t>(got);
        detector.feed(std::string_view(piece.data(), static_cast<std::size_t>(got)));
        if (static_cast<std::size_t>(got) < piece.size())
            break; // the end of the file
        // Decided, and long enough to be copied: the rest cannot change anything.
        if (detector.decided() && total >= kMinimumSourceBytes)
            break;
    }
    if (total < kMinimumSourceBytes)
        return std::nullopt;
    detector.finish();
    return detector.encoding();
}

Status saveImportCopy(ReadingState& state)
{
    if (!state.FileLoaded)
        return Status::success();
    // Read before anything is written: the source may be the very file the copy replaces.
    const std::optional<TextEncoding> encoding = copyEncodingOf(toPath(state.FilePath));
    if (!encoding)
        return Status::success();
    state.Utf8Bom = *encoding == TextEncoding::Utf8WithMark;
    return writeCopy(state.Lines, *encoding, state.AppDir + fileNameOf(state.FilePath));
}

} // namespace wenlark
