#include "document/IndexCache.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <span>
#include <sys/mman.h>
#include <unistd.h>

#include "base/AtomicFile.h"
#include "base/FileDescriptor.h"
#include "base/FileNames.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

// The fourth form: arrays start at multiples of 8, to be read in place; the chapter list at the end; the checksum
// in four lanes.
constexpr std::string_view kMagic{"WLIDX4\n\0", 8};
constexpr std::size_t kArrayAlignment = 8;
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

// The checksum of a whole entry, tens of megabytes on a big book, read while the book opens: four independent
// lanes of the same steps, which the processor runs side by side, four times as fast as one. The bytes may come in
// pieces; the sum is that of the pieces one after the other.
class EntryChecksum {
public:
    void add(std::string_view bytes)
    {
        if (!m_pending.empty()) {
            const std::size_t taken = std::min(kStride - m_pending.size(), bytes.size());
            m_pending.append(bytes.substr(0, taken));
            bytes.remove_prefix(taken);
            if (m_pending.size() < kStride)
                return;
            addWhole(m_pending);
            m_pending.clear();
        }
        const std::size_t whole = bytes.size() / kStride * kStride;
        addWhole(bytes.substr(0, whole));
        m_pending.assign(bytes.substr(whole));
    }
    std::uint64_t value() const
    {
        const std::string_view lanes[] = {{reinterpret_cast<const char*>(&m_lanes[1]), kLaneBytes},
                                          {reinterpret_cast<const char*>(&m_lanes[2]), kLaneBytes},
                                          {reinterpret_cast<const char*>(&m_lanes[3]), kLaneBytes},
                                          m_pending};
        std::uint64_t hash = m_lanes[0];
        for (const std::string_view rest : lanes)
            hash = checksum(rest, hash);
        return hash;
    }

private:
    static constexpr std::size_t kLaneBytes = 8;
    static constexpr std::size_t kStride = 4 * kLaneBytes;

    // Bytes in whole strides.
    void addWhole(std::string_view bytes)
    {
        const auto step = [](std::uint64_t hash, const char* at) {
            std::uint64_t word;
            std::memcpy(&word, at, kLaneBytes);
            hash = (hash ^ word) * 0x100000001B3ULL;
            return hash ^ (hash >> 29);
        };
        // Locals, so that the four lanes stay in registers.
        std::uint64_t lane0 = m_lanes[0];
        std::uint64_t lane1 = m_lanes[1];
        std::uint64_t lane2 = m_lanes[2];
        std::uint64_t lane3 = m_lanes[3];
        for (std::size_t at = 0; at < bytes.size(); at += kStride) {
            lane0 = step(lane0, bytes.data() + at);
            lane1 = step(lane1, bytes.data() + at + kLaneBytes);
            lane2 = step(lane2, bytes.data() + at + 2 * kLaneBytes);
            lane3 = step(lane3, bytes.data() + at + 3 * kLaneBytes);
        }
        m_lanes = {lane0, lane1, lane2, lane3};
    }

    std::array<std::uint64_t, 4> m_lanes{0x9E3779B97F4A7C15ULL, 0x9E3779B97F4A7C16ULL, 0x9E3779B97F4A7C17ULL,
                                         0x9E3779B97F4A7C18ULL};
    std::string m_pending; // fewer bytes than a stride
};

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

// An entry's fields one after the other. Large arrays are not copied: the
// entry is written from their own memory, so that storing a big book's index
// does not hold a second copy of it.
class Writer {
public:
    explicit Writer(std::size_t startsAt = 0) : m_size(startsAt) {}

    template <class T>
    void put(T value)
    {
        append({reinterpret_cast<const char*>(&value), sizeof value});
    }
    void putBytes(std::string_view bytes)
    {
        put<std::uint64_t>(bytes.size());
        append(bytes);
    }
    // The count, then the values from an offset that is a multiple of 8 in
    // the entry, so that they can be read in place from the mapped file.
    // `inPlace`: the values are written from where they are, which must stay
    // until the entry is written.
    template <class T>
    void putArray(std::span<const T> values, bool inPlace = false)
    {
        put<std::uint64_t>(values.size());
        append(std::string((kArrayAlignment - m_size % kArrayAlignment) % kArrayAlignment, '\0'));
        const std::string_view bytes(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
        if (!inPlace) {
            append(bytes);
            return;
        }
        m_pieces.push_back({std::move(m_tail), {}});
        m_tail.clear();
        m_pieces.push_back({{}, bytes});
        m_size += bytes.size();
    }
    // The bytes put, when no array was put in place.
    const std::string& bytes() const { return m_tail; }
    // Each piece of the bytes put, in order.
    template <class Use>
    void forEachPiece(Use use) const
    {
        for (const Piece& piece : m_pieces)
            use(piece.own.empty() ? piece.inPlace : std::string_view(piece.own));
        use(std::string_view(m_tail));
    }

private:
    struct Piece {
        std::string own;
        std::string_view inPlace;
    };
    void append(std::string_view bytes)
    {
        m_tail.append(bytes);
        m_size += bytes.size();
    }

    std::vector<Piece> m_pieces;
    std::string m_tail;
    std::size_t m_size; // where the next byte goes in the entry
};

// An entry's file mapped read-only. Its pages are those of the page cache:
// nothing is copied, and the line starts are read where they lie.
class MappedEntry {
public:
    MappedEntry(const void* address, std::size_t size) : m_address(address), m_size(size) {}
    ~MappedEntry() { ::munmap(const_cast<void*>(m_address), m_size); }
    MappedEntry(const MappedEntry&) = delete;
    MappedEntry& operator=(const MappedEntry&) = delete;
    std::string_view bytes() const { return {static_cast<const char*>(m_address), m_size}; }

private:
    const void* m_address;
    std::size_t m_size;
};

std::shared_ptr<const MappedEntry> mapEntry(const std::u16string& path)
{
    const FileDescriptor file(::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return nullptr;
    const auto size = static_cast<std::size_t>(info.st_size);
    // Populated at once: one call maps every page instead of a fault per page.
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.get(), 0);
    if (address == MAP_FAILED)
        return nullptr;
    return std::make_shared<const MappedEntry>(address, size);
}

// The fields of a mapped entry, one after the other.
class EntryReader {
public:
    explicit EntryReader(std::string_view bytes) : m_bytes(bytes) {}
    bool read(std::string_view& field, std::size_t size)
    {
        if (size > m_bytes.size() - m_at)
            return false;
        field = m_bytes.substr(m_at, size);
        m_at += size;
        return true;
    }
    template <class T>
    bool get(T& value)
    {
        std::string_view field;
        if (!read(field, sizeof value))
            return false;
        std::memcpy(&value, field.data(), sizeof value);
        return true;
    }
    // An array written by Writer::putArray, in place.
    template <class T>
    bool getArray(std::span<const T>& values)
    {
        std::uint64_t count = 0;
        std::string_view padding;
        std::string_view field;
        if (!get(count) || !read(padding, (kArrayAlignment - m_at % kArrayAlignment) % kArrayAlignment) ||
            (m_bytes.size() - m_at) / sizeof(T) < count || !read(field, count * sizeof(T)) ||
            reinterpret_cast<std::uintptr_t>(field.data()) % alignof(T) != 0)
            return false;
        values = {reinterpret_cast<const T*>(field.data()), static_cast<std::size_t>(count)};
        return true;
    }
    bool atEnd() const { return m_at == m_bytes.size(); }
    std::size_t at() const { return m_at; }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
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

template <class T>
std::span<const T> spanOf(const std::vector<T>& values)
{
    return values;
}

// A chapter list's fields as arrays of plain numbers: the rule's characters,
// the marks, three numbers an entry and a gap, the headings' lengths and characters.
void putChapterList(Writer& out, const CachedChapterList& cached)
{
    const ChapterChoices& choices = cached.choices;
    const ChapterList& list = cached.list();
    out.putArray(std::span<const char16_t>(choices.rule));
    for (const std::vector<ChapterMark>* marks : {&choices.yes, &choices.no}) {
        std::vector<std::int32_t> numbers;
        for (const ChapterMark& mark : *marks) {
            numbers.push_back(mark.line);
            numbers.push_back(mark.checksum);
        }
        out.putArray(spanOf(numbers));
    }
    std::vector<std::int64_t> entries;
    for (const ChapterEntry& entry : list.entries) {
        entries.push_back(entry.line);
        entries.push_back(entry.number);
        entries.push_back(static_cast<std::int64_t>(entry.level) | (entry.doubted ? 0x100 : 0));
    }
    out.putArray(spanOf(entries));
    std::vector<std::int64_t> gaps;
    for (const ChapterGap& gap : list.gaps) {
        gaps.push_back(gap.first);
        gaps.push_back(gap.last);
        gaps.push_back(gap.afterLine);
    }
    out.putArray(spanOf(gaps));
    std::vector<std::uint32_t> lengths;
    std::u16string headings;
    for (const std::u16string& heading : list.headings) {
        lengths.push_back(static_cast<std::uint32_t>(heading.size()));
        headings += heading;
    }
    out.putArray(spanOf(lengths));
    out.putArray(std::span<const char16_t>(headings));
}

// A chapter list's arrays as putChapterList wrote them, where they lie in the mapped entry.
struct StoredChapterList {
    std::span<const std::int64_t> entries;
    std::span<const std::int64_t> gaps;
    std::span<const std::uint32_t> lengths;
    std::span<const char16_t> headings;
};

// The list made from arrays that fit together (getChapterList has checked them).
ChapterList chapterListOf(const StoredChapterList& stored)
{
    ChapterList list;
    list.entries.reserve(stored.entries.size() / 3);
    for (std::size_t at = 0; at < stored.entries.size(); at += 3)
        list.entries.push_back({static_cast<int>(stored.entries[at]),
                                static_cast<ChapterLevel>(stored.entries[at + 2] & 0xFF),
                                static_cast<long>(stored.entries[at + 1]), (stored.entries[at + 2] & 0x100) != 0});
    list.gaps.reserve(stored.gaps.size() / 3);
    for (std::size_t at = 0; at < stored.gaps.size(); at += 3)
        list.gaps.push_back({static_cast<long>(stored.gaps[at]), static_cast<long>(stored.gaps[at + 1]),
                             static_cast<int>(stored.gaps[at + 2])});
    list.headings.reserve(stored.lengths.size());
    std::size_t used = 0;
    for (const std::uint32_t length : stored.lengths) {
        list.headings.emplace_back(stored.headings.data() + used, length);
        used += length;
    }
    return list;
}

// The list putChapterList wrote, when it fits a book of `lineCount` lines. Every field is checked here, without a
// copy; the list itself is made when first asked for, from the entry kept mapped for it.
std::optional<CachedChapterList> getChapterList(EntryReader& fields, std::size_t lineCount,
                                                std::shared_ptr<const MappedEntry> entry)
{
    std::span<const char16_t> rule;
    std::span<const std::int32_t> marks[2];
    StoredChapterList stored;
    if (!fields.getArray(rule) || !fields.getArray(marks[0]) || !fields.getArray(marks[1]) ||
        !fields.getArray(stored.entries) || !fields.getArray(stored.gaps) || !fields.getArray(stored.lengths) ||
        !fields.getArray(stored.headings) || marks[0].size() % 2 != 0 || marks[1].size() % 2 != 0 ||
        stored.entries.size() % 3 != 0 || stored.gaps.size() % 3 != 0 ||
        stored.lengths.size() != stored.entries.size() / 3)
        return std::nullopt;
    ChapterChoices choices;
    choices.rule.assign(rule.begin(), rule.end());
    for (int kind = 0; kind < 2; ++kind) {
        std::vector<ChapterMark>& into = kind == 0 ? choices.yes : choices.no;
        for (std::size_t at = 0; at < marks[kind].size(); at += 2)
            into.push_back({marks[kind][at], static_cast<std::uint16_t>(marks[kind][at + 1])});
    }
    const auto isLine = [lineCount](std::int64_t line) {
        return line >= 0 && static_cast<std::uint64_t>(line) < lineCount;
    };
    for (std::size_t at = 0; at < stored.entries.size(); at += 3) {
        const std::int64_t level = stored.entries[at + 2] & 0xFF;
        if (!isLine(stored.entries[at]) || level > static_cast<std::int64_t>(ChapterLevel::Matter) ||
            (stored.entries[at + 2] & ~std::int64_t{0x1FF}) != 0)
            return std::nullopt;
    }
    for (std::size_t at = 0; at < stored.gaps.size(); at += 3)
        if (!isLine(stored.gaps[at + 2]))
            return std::nullopt;
    std::size_t used = 0;
    for (const std::uint32_t length : stored.lengths) {
        if (length > stored.headings.size() - used)
            return std::nullopt;
        used += length;
    }
    if (used != stored.headings.size())
        return std::nullopt;
    return CachedChapterList(std::move(choices), [stored, entry = std::move(entry)] { return chapterListOf(stored); });
}

} // namespace

CachedChapterList::CachedChapterList(ChapterChoices choices, ChapterList list) : choices(std::move(choices))
{
    std::promise<ChapterList> made;
    made.set_value(std::move(list));
    m_list = made.get_future().share();
}

CachedChapterList::CachedChapterList(ChapterChoices choices, std::function<ChapterList()> makeList)
    : choices(std::move(choices)), m_list(std::async(std::launch::deferred, std::move(makeList)).share())
{
}

std::shared_ptr<const ChapterList> CachedChapterList::shared() const
{
    auto holder = std::make_shared<const std::shared_future<ChapterList>>(m_list);
    const ChapterList& list = holder->get();
    return std::shared_ptr<const ChapterList>(std::move(holder), &list);
}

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
    const std::shared_ptr<const MappedEntry> entry = mapEntry(cacheEntryPath(folder, key.path));
    if (!entry)
        return std::nullopt;
    EntryReader fields(entry->bytes());
    std::string_view magic;
    std::uint64_t stored = 0;
    if (!fields.read(magic, kMagic.size()) || magic != kMagic || !fields.get(stored))
        return std::nullopt;
    const std::size_t payloadStart = fields.at();
    Writer expected;
    putKey(expected, key);
    std::string_view keyRead;
    if (!fields.read(keyRead, expected.bytes().size()) || keyRead != expected.bytes())
        return std::nullopt; // another book of that name, or this one changed
    std::int32_t encoding = 0;
    std::int32_t step = 0;
    std::int32_t fromStart = 0;
    std::uint64_t textStart = 0;
    std::uint64_t textEnd = 0;
    std::span<const std::uint32_t> starts;
    std::span<const std::uint64_t> wraps;
    std::span<const std::int32_t> labels;
    std::int32_t listed = 0;
    if (!fields.get(encoding) || !fields.get(step) || !fields.get(fromStart) || !fields.get(textStart) ||
        !fields.get(textEnd) || !fields.getArray(starts) || !fields.getArray(wraps) || !fields.getArray(labels) ||
        !fields.get(listed))
        return std::nullopt;
    std::optional<CachedChapterList> chapterList;
    if (listed != 0 && !(chapterList = getChapterList(fields, starts.size(), entry)))
        return std::nullopt;
    if (!fields.atEnd())
        return std::nullopt;
    EntryChecksum sum;
    sum.add(entry->bytes().substr(payloadStart));
    if (sum.value() != stored)
        return std::nullopt; // damaged: built again
    if (encoding < 0 || encoding > static_cast<std::int32_t>(TextEncoding::Utf16BigEndianUnmarked) || step < 0 ||
        step > static_cast<std::int32_t>(EncodingStep::Fallback) || textEnd > key.size)
        return std::nullopt;
    std::optional<LineIndex> index =
        LineIndex::restore(static_cast<TextEncoding>(encoding), textStart, textEnd, LineStarts(entry, starts),
                           std::vector<std::size_t>(wraps.begin(), wraps.end()));
    if (!index)
        return std::nullopt;
    CachedBook book;
    book.index = std::make_shared<const LineIndex>(std::move(*index));
    book.step = static_cast<EncodingStep>(step);
    if (!labels.empty())
        book.chapterLabels = std::vector<int>(labels.begin(), labels.end());
    book.chapterList = std::move(chapterList);
    book.encodingFromStart = fromStart != 0;
    return book;
}

Status storeCachedBook(const std::u16string& folder, const BookKey& key, const LineIndex& index, EncodingStep step,
                       const std::vector<int>& chapterLabels, const CachedChapterList* chapterList,
                       bool encodingFromStart)
{
    std::error_code ignored;
    std::filesystem::create_directories(toPath(folder), ignored);
    // The magic and the checksum of what follows them head the entry.
    constexpr std::size_t kHeaderBytes = kMagic.size() + sizeof(std::uint64_t);
    Writer out(kHeaderBytes);
    putKey(out, key);
    out.put<std::int32_t>(static_cast<std::int32_t>(index.encoding()));
    out.put<std::int32_t>(static_cast<std::int32_t>(step));
    out.put<std::int32_t>(encodingFromStart ? 1 : 0);
    out.put<std::uint64_t>(index.textStart());
    out.put<std::uint64_t>(index.textEnd());
    out.putArray(index.startParts(), true);
    const std::vector<std::uint64_t> wraps(index.wrapParts().begin(), index.wrapParts().end());
    out.putArray(std::span<const std::uint64_t>(wraps));
    const std::vector<std::int32_t> labels(chapterLabels.begin(), chapterLabels.end());
    out.putArray(std::span<const std::int32_t>(labels));
    out.put<std::int32_t>(chapterList ? 1 : 0);
    if (chapterList)
        putChapterList(out, *chapterList);
    EntryChecksum sum;
    out.forEachPiece([&sum](std::string_view piece) { sum.add(piece); });
    std::string header(kMagic);
    const std::uint64_t value = sum.value();
    header.append(reinterpret_cast<const char*>(&value), sizeof value);

    AtomicFileWriter writer(cacheEntryPath(folder, key.path));
    Status written = writer.open();
    if (written.ok())
        written = writer.append(header);
    out.forEachPiece([&writer, &written](std::string_view piece) {
        if (written.ok())
            written = writer.append(piece);
    });
    return written.ok() ? writer.commit() : written;
}

} // namespace wenlark
