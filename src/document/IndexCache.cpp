#include "document/IndexCache.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "base/AtomicFile.h"
#include "base/FileDescriptor.h"
#include "base/FileNames.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

constexpr std::string_view kMagic{"WLIDX1\n\0", 8};
constexpr std::size_t kSampleBytes = std::size_t{64} << 10;

// A checksum fast enough for tens of megabytes: 8 bytes a step.
std::uint64_t checksum(std::string_view bytes, std::uint64_t hash = 0x9E3779B97F4A7C15ULL)
{
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        hash = (hash ^ word) * 0x100000001B3ULL;
        hash ^= hash >> 29;
    }
    for (; at < bytes.size(); ++at)
        hash = (hash ^ static_cast<unsigned char>(bytes[at])) * 0x100000001B3ULL;
    return hash;
}

bool readAt(int fd, std::string& bytes, std::uint64_t from)
{
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got =
            ::pread(fd, bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(from + filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

class Writer {
public:
    template <class T>
    void put(T value)
    {
        m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void putBytes(std::string_view bytes)
    {
        put<std::uint64_t>(bytes.size());
        m_bytes.append(bytes);
    }
    template <class T>
    void putArray(const std::vector<T>& values)
    {
        put<std::uint64_t>(values.size());
        m_bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    }
    std::string& bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

// checksum() over bytes that come piece by piece: the same sum as over the
// whole, wherever the pieces end.
class RunningChecksum {
public:
    void add(std::string_view bytes)
    {
        while (!bytes.empty() && m_pendingSize > 0) {
            m_pending[m_pendingSize++] = bytes.front();
            bytes.remove_prefix(1);
            if (m_pendingSize == 8) {
                m_hash = checksum(std::string_view(m_pending, 8), m_hash);
                m_pendingSize = 0;
            }
        }
        const std::size_t whole = bytes.size() / 8 * 8;
        m_hash = checksum(bytes.substr(0, whole), m_hash);
        for (const char c : bytes.substr(whole))
            m_pending[m_pendingSize++] = c;
    }
    std::uint64_t value() const { return checksum(std::string_view(m_pending, m_pendingSize), m_hash); }

private:
    std::uint64_t m_hash = 0x9E3779B97F4A7C15ULL;
    char m_pending[8]{};
    std::size_t m_pendingSize = 0;
};

// The fields of an entry read from its file one after the other, summed as
// they come: a big book's line starts, most of its entry, are read straight
// into their own array instead of through a copy of the whole file, which
// would touch twice the memory.
class EntryReader {
public:
    EntryReader(int fd, std::uint64_t size) : m_fd(fd), m_left(size) {}
    bool read(char* into, std::size_t size, bool summed = true)
    {
        if (size > m_left || readFully(m_fd, into, size) != static_cast<ssize_t>(size))
            return false;
        m_left -= size;
        if (summed)
            m_sum.add(std::string_view(into, size));
        return true;
    }
    template <class T>
    bool get(T& value, bool summed = true)
    {
        return read(reinterpret_cast<char*>(&value), sizeof value, summed);
    }
    template <class T>
    bool getArray(std::vector<T>& values)
    {
        std::uint64_t count = 0;
        if (!get(count) || m_left / sizeof(T) < count)
            return false;
        values.resize(count);
        return read(reinterpret_cast<char*>(values.data()), count * sizeof(T));
    }
    bool atEnd() const { return m_left == 0; }
    std::uint64_t sum() const { return m_sum.value(); }

private:
    int m_fd;
    std::uint64_t m_left;
    RunningChecksum m_sum;
};

void putKey(Writer& out, const BookKey& key)
{
    out.putBytes(toUtf8(key.path));
    out.put<std::uint64_t>(key.size);
    out.put<std::int64_t>(key.modifiedSeconds);
    out.put<std::int64_t>(key.modifiedNanoseconds);
    out.put<std::uint64_t>(key.sample);
    out.put<std::int32_t>(key.choice ? static_cast<std::int32_t>(*key.choice) : -1);
}

} // namespace

std::optional<BookKey> bookKeyOf(int fd, const struct stat& info, const std::u16string& path,
                                 std::optional<TextEncoding> choice)
{
    BookKey key;
    key.path = path;
    key.size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    key.modifiedSeconds = info.st_mtim.tv_sec;
    key.modifiedNanoseconds = info.st_mtim.tv_nsec;
    key.choice = choice;
    std::string head(std::min<std::uint64_t>(key.size, kSampleBytes), '\0');
    std::string tail(std::min<std::uint64_t>(key.size, kSampleBytes), '\0');
    if (!readAt(fd, head, 0) || !readAt(fd, tail, key.size - tail.size()))
        return std::nullopt;
    key.sample = checksum(tail, checksum(head));
    return key;
}

std::u16string cacheEntryPath(const std::u16string& folder, const std::u16string& path)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    const std::uint64_t hash = checksum(toUtf8(path));
    std::u16string entry = folder;
    for (int shift = 60; shift >= 0; shift -= 4)
        entry.push_back(static_cast<char16_t>(kDigits[(hash >> shift) & 0xF]));
    return entry + u".idx";
}

std::optional<CachedBook> loadCachedBook(const std::u16string& folder, const BookKey& key)
{
    const FileDescriptor file(::open(nativePath(cacheEntryPath(folder, key.path)).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    EntryReader fields(file.get(), static_cast<std::uint64_t>(info.st_size));
    std::string magic(kMagic.size(), '\0');
    std::uint64_t stored = 0;
    if (!fields.read(magic.data(), magic.size(), false) || magic != kMagic || !fields.get(stored, false))
        return std::nullopt;
    Writer expected;
    putKey(expected, key);
    std::string keyRead(expected.bytes().size(), '\0');
    if (!fields.read(keyRead.data(), keyRead.size()) || keyRead != expected.bytes())
        return std::nullopt; // another book of that name, or this one changed
    std::int32_t encoding = 0;
    std::int32_t step = 0;
    std::uint64_t textStart = 0;
    std::uint64_t textEnd = 0;
    std::vector<std::uint32_t> starts;
    std::vector<std::uint64_t> wraps;
    std::vector<std::int32_t> labels;
    if (!fields.get(encoding) || !fields.get(step) || !fields.get(textStart) || !fields.get(textEnd) ||
        !fields.getArray(starts) || !fields.getArray(wraps) || !fields.getArray(labels) || !fields.atEnd())
        return std::nullopt;
    if (fields.sum() != stored)
        return std::nullopt; // damaged: built again
    if (encoding < 0 || encoding > static_cast<std::int32_t>(TextEncoding::Utf16BigEndianUnmarked) || step < 0 ||
        step > static_cast<std::int32_t>(EncodingStep::Fallback) || textEnd > key.size)
        return std::nullopt;
    std::optional<LineIndex> index =
        LineIndex::restore(static_cast<TextEncoding>(encoding), textStart, textEnd, std::move(starts),
                           std::vector<std::size_t>(wraps.begin(), wraps.end()));
    if (!index)
        return std::nullopt;
    CachedBook book;
    book.index = std::make_shared<const LineIndex>(std::move(*index));
    book.step = static_cast<EncodingStep>(step);
    if (!labels.empty())
        book.chapterLabels = std::vector<int>(labels.begin(), labels.end());
    return book;
}

Status storeCachedBook(const std::u16string& folder, const BookKey& key, const LineIndex& index, EncodingStep step,
                       const std::vector<int>& chapterLabels)
{
    std::error_code ignored;
    std::filesystem::create_directories(toPath(folder), ignored);
    // The entry is made in one buffer, its checksum filled in at the end: a
    // second copy of a big book's index would raise the program's peak memory.
    Writer out;
    out.bytes().reserve(kMagic.size() + 8 + index.memoryBytes() + (std::size_t{1} << 12));
    out.bytes().append(kMagic);
    out.put<std::uint64_t>(0);
    const std::size_t payloadStart = out.bytes().size();
    putKey(out, key);
    out.put<std::int32_t>(static_cast<std::int32_t>(index.encoding()));
    out.put<std::int32_t>(static_cast<std::int32_t>(step));
    out.put<std::uint64_t>(index.textStart());
    out.put<std::uint64_t>(index.textEnd());
    out.putArray(index.startParts());
    out.putArray(std::vector<std::uint64_t>(index.wrapParts().begin(), index.wrapParts().end()));
    out.putArray(std::vector<std::int32_t>(chapterLabels.begin(), chapterLabels.end()));
    const std::uint64_t sum = checksum(std::string_view(out.bytes()).substr(payloadStart));
    std::memcpy(out.bytes().data() + kMagic.size(), &sum, sizeof sum);
    return replaceFileAtomically(cacheEntryPath(folder, key.path), out.bytes());
}

} // namespace wenlark
