#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <sys/types.h>

#include "base/Status.h"
#include "base/TextEncoding.h"

// How the settings file meets the disk: loading its bytes, bringing them to
// UTF-8, and replacing the file. The file is worked on as UTF-8 bytes, the
// form it is written in: a page turn rewrites the whole file, and converting
// every line to UTF-16 and back would cost more than the disk.
namespace wenlark::ini {

// Page turns rewrite the file again and again. Keeping the buffers spares
// the allocator giving their pages back to the system and faulting them in
// again on every write, which costs more than the parsing. A buffer that grew
// beyond a few megabytes is given back.
class ScratchBuffer {
public:
    explicit ScratchBuffer(std::string& buffer) : m_buffer(buffer) { m_buffer.clear(); }
    ~ScratchBuffer();
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;

    std::string& get() { return m_buffer; }

private:
    std::string& m_buffer;
};

// The thread's buffer for the file as read, and for the file to be written.
std::string& fileBuffer();
std::string& outputBuffer();

// One version of a file as the system tells it apart: which file, and when
// and how it last changed. Renaming another file over it changes the inode;
// writing into it changes the size or the times. Two writes of the same
// size within one timestamp granule cannot be told apart, which on file
// systems with nanosecond times (ext4, xfs, btrfs, tmpfs) takes another
// writer finishing within the same clock tick as ours.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileIdentity of(const struct stat& info);
    bool operator==(const FileIdentity& other) const;
};

enum class LoadResult { Loaded, Missing, Refused };

struct LoadedFile {
    LoadResult result = LoadResult::Missing;
    mode_t mode = 0;       // of a loaded file
    int error = 0;         // the errno of a refusal
    FileIdentity identity; // of a loaded file, taken before its bytes were read
};

// Reads the whole file into `bytes`. "Missing" only when nothing is there: a
// file that exists but cannot be read (or is not a regular file, or is beyond
// 64 MB) is "Refused", so that it is never replaced by a near-empty one.
LoadedFile loadFile(const std::string& path, std::string& bytes);
// The same checks without reading the bytes: a cheap look before handing a
// write to another thread.
LoadedFile probeFile(const std::string& path);

// Files written on Windows come as UTF-16 with a mark or in the ANSI code
// page; ours are UTF-8. A mark decides; else the whole file is UTF-8 when all
// of it is valid UTF-8, and CP936 otherwise. Unlike a book, whose text ends
// at a NUL, a stray NUL here never changes how the rest reads.
TextEncoding settingsEncoding(std::string_view bytes);
// Brings the file's bytes in `settingsEncoding` to well-formed UTF-8 without a mark.
void convertToUtf8(std::string& bytes);

// Replaces the file with `bytes` (UTF-8) through a temporary file renamed over
// it; a replaced file keeps its mode. Text whose non-ASCII bytes all follow a
// NUL gets the UTF-8 mark, so that it reads back as UTF-8. Any failure gives
// "Unable to write to <path>" and the system's reason. `stored` receives the
// status of the file written, or nothing when it cannot be known.
Status storeFile(const std::u16string& path, std::string& bytes, std::optional<mode_t> keepMode,
                 std::optional<struct stat>& stored);

} // namespace wenlark::ini
