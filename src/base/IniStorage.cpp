#include "base/IniStorage.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/AtomicFile.h"
#include "base/Codepage.h"
#include "base/Converter.h"
#include "base/FileDescriptor.h"
#include "base/FileMessages.h"
#include "base/TextEncoding.h"
#include "base/Utf.h"

namespace wenlark::ini {
namespace {

// A settings file beyond this is broken beyond use; reading it would only
// exhaust memory (and ICU takes 32-bit lengths).
constexpr std::size_t kMaxFileBytes = 64u << 20;
constexpr std::size_t kKeptCapacity = 4u << 20;

// Well-formed UTF-8 for any bytes: invalid ones become U+FFFD.
void makeWellFormed(std::string& bytes)
{
    if (!isValidUtf8(bytes))
        bytes = toUtf8(fromUtf8(bytes));
}

} // namespace

FileIdentity FileIdentity::of(const struct stat& info)
{
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

ScratchBuffer::~ScratchBuffer()
{
    if (m_buffer.capacity() > kKeptCapacity)
        std::string().swap(m_buffer);
}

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

namespace {

// Opens the file for reading and checks it as loadFile does; a file that
// passes is "Loaded" with its mode and identity, its bytes not yet read.
LoadedFile openChecked(const std::string& path, std::optional<FileDescriptor>& fd)
{
    LoadedFile file;
    if (path.empty())
        return file;
    const auto refuse = [&file](int error) {
        file.result = LoadResult::Refused;
        file.error = error;
        return file;
    };
    if (path.find('\0') != std::string::npos)
        return refuse(EINVAL); // the system would see only the part before it: another file
    // Without waiting: a FIFO put in the file's place would block the open
    // until a writer comes, and with it the whole program.
    fd.emplace(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd->get() < 0) {
        if (errno == ENOENT)
            return file;
        return refuse(errno);
    }
    struct stat info {};
    if (::fstat(fd->get(), &info) != 0)
        return refuse(errno);
    if (S_ISDIR(info.st_mode))
        return refuse(EISDIR);
    if (!S_ISREG(info.st_mode))
        return refuse(EINVAL);
    if (static_cast<uint64_t>(info.st_size) > kMaxFileBytes)
        return refuse(EFBIG);
    file.mode = info.st_mode & 07777;
    file.identity = FileIdentity::of(info);
    file.result = LoadResult::Loaded;
    return file;
}

} // namespace

LoadedFile probeFile(const std::string& path)
{
    std::optional<FileDescriptor> fd;
    return openChecked(path, fd);
}

LoadedFile loadFile(const std::string& path, std::string& bytes)
{
    std::optional<FileDescriptor> fd;
    LoadedFile file = openChecked(path, fd);
    if (file.result != LoadResult::Loaded)
        return file;
    const auto refuse = [&file](int error) {
        file.result = LoadResult::Refused;
        file.error = error;
        return file;
    };
    const auto size = static_cast<std::size_t>(file.identity.size);
    // One byte to spare lets the read see the end without growing the buffer.
    bytes.resize(size + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            // The file grew since fstat; keep reading to its end.
            if (bytes.size() > kMaxFileBytes)
                return refuse(EFBIG);
            bytes.resize(bytes.size() + 4096);
        }
        const ssize_t got = readFully(fd->get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0)
            return refuse(errno);
        filled += static_cast<std::size_t>(got);
        if (filled < bytes.size())
            break; // readFully stops short only at the end
    }
    bytes.resize(filled);
    return file;
}

TextEncoding settingsEncoding(std::string_view bytes)
{
    for (const TextEncoding marked :
         {TextEncoding::Utf8WithMark, TextEncoding::Utf16LittleEndian, TextEncoding::Utf16BigEndian}) {
        if (bytes.starts_with(markOf(marked)))
            return marked;
    }
    // A NUL is valid UTF-8 and ends nothing here.
    return isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp936;
}

void convertToUtf8(std::string& bytes)
{
    const TextEncoding encoding = settingsEncoding(bytes);
    switch (encoding) {
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16BigEndian:
        bytes = toUtf8(decodeWith(converterNameOf(encoding), std::string_view(bytes).substr(2)));
        break;
    case TextEncoding::Utf8WithMark:
        bytes.erase(0, markOf(encoding).size());
        makeWellFormed(bytes);
        break;
    case TextEncoding::Utf8: break; // tested whole
    case TextEncoding::Gb18030:
    case TextEncoding::Big5Hkscs:
    case TextEncoding::Utf16LittleEndianUnmarked:
    case TextEncoding::Utf16BigEndianUnmarked: // books only: the settings rule never gives these
    case TextEncoding::Cp936:
        // ASCII reads the same either way; spare the conversion.
        if (!isAscii(bytes))
            bytes = toUtf8(cp936::decode(bytes));
        break;
    }
}

Status storeFile(const std::u16string& path, std::string& bytes, std::optional<mode_t> keepMode,
                 std::optional<struct stat>& stored)
{
    // A NUL can hide every non-ASCII byte after it from the encoding test,
    // which would then read the file as CP936; the mark keeps it UTF-8.
    if (bytes.find('\0') != std::string::npos && detectTextEncoding(bytes) == TextEncoding::Cp936 && !isAscii(bytes))
        bytes.insert(0, markOf(TextEncoding::Utf8WithMark));
    if (Status replaced = replaceFileAtomically(path, bytes, keepMode, &stored); !replaced.ok())
        return Status::failure(unableToWriteMessage(path, replaced.systemError()), replaced.systemError());
    return Status::success();
}

} // namespace wenlark::ini
