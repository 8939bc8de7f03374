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
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            // The file grew since fstat; keep reading to its end.
            if (bytes.size() > kMaxFileBytes) {
                file.result = LoadResult::Refused;
                return file;
            }
            bytes.resize(bytes.size() + 4096);
        }
        const ssize_t got = readFully(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            file.result = LoadResult::Refused;
            return file;
        }
        filled += static_cast<std::size_t>(got);
        if (filled < bytes.size())
            break; // readFully stops short only at the end
    }
    bytes.resize(filled);
    file.result = LoadResult::Loaded;
    return file;
}

void convertToUtf8(std::string& bytes)
{
    const auto byteAt = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE) {
        bytes = toUtf8(decodeWith("UTF-16LE", std::string_view(bytes).substr(2)));
    } else if (bytes.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF) {
        bytes = toUtf8(decodeWith("UTF-16BE", std::string_view(bytes).substr(2)));
    } else if (bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) {
        bytes.erase(0, 3);
        makeWellFormed(bytes);
    } else if (!isValidUtf8(bytes)) {
        bytes = toUtf8(cp936::decode(bytes));
    }
}

Status storeFile(const std::u16string& path, std::string& bytes, std::optional<mode_t> keepMode)
{
    if (!replaceFileAtomically(path, bytes, keepMode).ok())
        return Status::failure(unableToWriteMessage(path));
    return Status::success();
}

} // namespace wenlark::ini
