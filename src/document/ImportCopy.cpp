#include "document/ImportCopy.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/AtomicFile.h"
#include "base/BookEncoding.h"
#include "base/Codepage.h"
#include "base/Converter.h"
#include "base/FileDescriptor.h"
#include "base/FileMessages.h"
#include "base/FileNames.h"
#include "base/Utf.h"
#include "document/BookText.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;

// A source shorter than the longest mark is not copied.
constexpr std::size_t kMinimumSourceBytes = 3;
// The copy is encoded into a buffer of about this size and written out piece by piece.
constexpr std::size_t kWriteChunk = std::size_t{4} << 20;

void appendUtf16(std::string& out, std::u16string_view text, TextEncoding encoding)
{
    const bool bigEndian = withoutMark(encoding) == TextEncoding::Utf16BigEndianUnmarked;
    std::size_t at = out.size();
    out.resize(at + 2 * text.size());
    for (const char16_t unit : text) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        out[at++] = bigEndian ? high : low;
        out[at++] = bigEndian ? low : high;
    }
}

// One line of the copy with its CR LF; `encoder` serves GB18030 and Big5-HKSCS.
void appendLine(std::string& out, std::u16string_view line, TextEncoding encoding, UConverter* encoder)
{
    switch (encoding) {
    case TextEncoding::Utf8WithMark:
    case TextEncoding::Utf8:
        out += toUtf8(line);
        out += "\r\n";
        break;
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16BigEndian:
    case TextEncoding::Utf16LittleEndianUnmarked:
    case TextEncoding::Utf16BigEndianUnmarked:
        appendUtf16(out, line, encoding);
        appendUtf16(out, u"\r\n", encoding);
        break;
    case TextEncoding::Gb18030:
    case TextEncoding::Big5Hkscs:
        out += encodeWith(encoder, line);
        out += "\r\n";
        break;
    case TextEncoding::Cp936:
        out += cp936::encode(line);
        out += "\r\n";
        break;
    }
}

// Follows the bytes of a copy as they are made and tells whether a file
// already holds exactly them, without holding either whole.
class ContentMatch {
public:
    explicit ContentMatch(const std::string& path) : m_file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
    {
        m_matching = m_file.isOpen();
    }

    void feed(std::string_view bytes)
    {
        if (!m_matching)
            return;
        m_held.resize(bytes.size());
        const ssize_t got = readFully(m_file.get(), m_held.data(), m_held.size());
        m_matching = got == static_cast<ssize_t>(bytes.size()) && std::string_view(m_held) == bytes;
    }

    // Whether the file ended with the last bytes fed.
    bool matchesWhole()
    {
        char more = 0;
        return m_matching && readFully(m_file.get(), &more, 1) == 0;
    }

private:
    FileDescriptor m_file;
    std::string m_held;
    bool m_matching = false;
};

bool haveSameContent(const std::string& first, const std::string& second)
{
    ContentMatch match(second);
    FileDescriptor file(::open(first.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.isOpen())
        return false;
    std::string piece(kSourceScanChunk, '\0');
    for (;;) {
        const ssize_t got = readFully(file.get(), piece.data(), piece.size());
        if (got < 0)
            return false;
        match.feed(std::string_view(piece.data(), static_cast<std::size_t>(got)));
        if (static_cast<std::size_t>(got) < piece.size())
            return match.matchesWhole();
    }
}

// What already lies where the copy goes.
enum class CopyTarget { Free, TheSourceItself, ReadOnly, AnotherFile };

CopyTarget lookAtTarget(const std::string& source, const std::string& target)
{
    struct stat targetInfo {};
    if (::stat(target.c_str(), &targetInfo) != 0 || !S_ISREG(targetInfo.st_mode))
        return CopyTarget::Free; // nothing there, or what no file can replace, which the write reports
    // The rename would replace a file the user made read-only as well; root
    // passes every access check, so the mode bits are looked at too.
    const bool readOnly = ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 ||
                          (targetInfo.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (readOnly)
        return CopyTarget::ReadOnly;
    struct stat sourceInfo {};
    if (::stat(source.c_str(), &sourceInfo) == 0 && sourceInfo.st_dev == targetInfo.st_dev &&
        sourceInfo.st_ino == targetInfo.st_ino)
        return CopyTarget::TheSourceItself;
    return CopyTarget::AnotherFile;
}

// Backups are named "<name>.bak", "<name>.bak2", "<name>.bak3" …, up to this number.
constexpr int kMostBackups = 9999;

std::string backupName(const std::string& target, int number)
{
    return target + ".bak" + (number == 1 ? std::string() : std::to_string(number));
}

// Gives the book at `target` a second name under the first free backup name,
// never over an existing file. The book itself stays where it is until the
// copy is renamed over it, so nothing is lost when the copy fails. On a file
// system without hard links the book is moved there instead (`moved`), and
// must be moved back when the copy fails.
Status keepAsBackup(const std::u16string& target, std::string& backup, bool& moved)
{
    const std::string nativeTarget = nativePath(target);
    for (int number = 1; number <= kMostBackups; ++number) {
        backup = backupName(nativeTarget, number);
        if (::link(nativeTarget.c_str(), backup.c_str()) == 0) {
            moved = false;
            return Status::success();
        }
        if (errno == EEXIST)
            continue;
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV && errno != EMLINK)
            return Status::failure(cannotCreateFileMessage(fromNativePath(backup), errno));
        if (::renameat2(AT_FDCWD, nativeTarget.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) == 0) {
            moved = true;
            return Status::success();
        }
        if (errno != EEXIST)
            return Status::failure(cannotCreateFileMessage(fromNativePath(backup), errno));
    }
    return Status::failure(cannotCreateFileMessage(fromNativePath(backup), EEXIST));
}

// Writes the copy over `target`. A different book already lying there is
// never lost: unless it holds the source's bytes or the copy's own, it keeps
// a backup name (keepAsBackup) before the copy takes its place.
Status writeCopy(const TextLines& lines, TextEncoding encoding, const std::u16string& source,
                 const std::u16string& target, bool& heldTheCopy)
{
    heldTheCopy = false;
    const std::string nativeSource = nativePath(source);
    const std::string nativeTarget = nativePath(target);
    const CopyTarget existing = lookAtTarget(nativeSource, nativeTarget);
    if (existing == CopyTarget::ReadOnly)
        return Status::failure(cannotCreateFileMessage(target, EACCES));
    std::optional<ContentMatch> match;
    if (existing == CopyTarget::AnotherFile)
        match.emplace(nativeTarget);

    AtomicFileWriter copy(target);
    if (Status opened = copy.open(); !opened.ok())
        return opened;
    std::string buffer;
    buffer.reserve(kWriteChunk + kWriteChunk / 4);
    buffer += markOf(encoding);
    const bool needsEncoder = encoding == TextEncoding::Gb18030 || encoding == TextEncoding::Big5Hkscs;
    const ConverterPtr encoder = needsEncoder ? openEncoder(converterNameOf(encoding)) : nullptr;
    for (const std::u16string& line : lines) {
        appendLine(buffer, line, encoding, encoder.get());
        if (buffer.size() >= kWriteChunk) {
            if (match)
                match->feed(buffer);
            if (Status written = copy.append(buffer); !written.ok())
                return written;
            buffer.clear();
        }
    }
    if (match)
        match->feed(buffer);
    if (Status written = copy.append(buffer); !written.ok())
        return written;

    heldTheCopy = existing == CopyTarget::AnotherFile && match->matchesWhole();
    const bool keepExisting =
        existing == CopyTarget::AnotherFile && !heldTheCopy && !haveSameContent(nativeSource, nativeTarget);
    std::string backup;
    bool moved = false;
    if (keepExisting) {
        if (Status kept = keepAsBackup(target, backup, moved); !kept.ok())
            return kept;
    }
    Status committed = copy.commit();
    if (!committed.ok() && keepExisting) {
        // The book stays under its own name only.
        if (moved)
            ::rename(backup.c_str(), nativeTarget.c_str());
        else
            ::unlink(backup.c_str());
    }
    return committed;
}

} // namespace

std::optional<TextEncoding> copyEncodingOf(const fs::path& source, std::optional<TextEncoding> choice)
{
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size < static_cast<off_t>(kMinimumSourceBytes))
        return std::nullopt;
    EncodingDecision decision;
    if (!decideBookFileEncoding(fromPath(source), decision, choice).ok())
        return std::nullopt;
    return decision.encoding;
}

Status writeImportCopy(const TextLines& lines, const std::u16string& source, const std::u16string& appDir,
                       std::optional<TextEncoding> choice, std::optional<TextEncoding>& written, bool* heldTheCopy)
{
    bool held = false;
    if (heldTheCopy)
        *heldTheCopy = false;
    // Read before anything is written: the source may be the very file the copy replaces.
    written = copyEncodingOf(toPath(source), choice);
    if (!written)
        return Status::success();
    Status copied = writeCopy(lines, *written, source, appDir + fileNameOf(source), held);
    if (heldTheCopy)
        *heldTheCopy = held;
    return copied;
}

Status saveImportCopy(ReadingState& state)
{
    if (!state.FileLoaded)
        return Status::success();
    std::optional<TextEncoding> encoding;
    const TextLines* held = state.Lines.held();
    const TextLines decoded = held ? TextLines() : state.Lines.decodedCopy();
    Status copied =
        writeImportCopy(held ? *held : decoded, state.FilePath, state.AppDir, state.EncodingChoice, encoding);
    if (encoding)
        state.Utf8Bom = *encoding == TextEncoding::Utf8WithMark;
    return copied;
}

} // namespace wenlark
