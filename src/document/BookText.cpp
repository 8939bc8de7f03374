#include "document/BookText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "base/BookEncoding.h"
#include "base/Converter.h"
#include "base/FileDescriptor.h"
#include "base/FileMessages.h"
#include "base/FileNames.h"
#include "base/Utf.h"
#include "document/IndexedLines.h"

namespace wenlark {
namespace {

Status refuseAllButRegularFiles(const std::u16string& path, const struct stat& info)
{
    if (S_ISREG(info.st_mode))
        return Status::success();
    if (S_ISDIR(info.st_mode))
        return Status::failure(cannotOpenFileMessage(path, EISDIR));
    return Status::failure(cannotOpenFileMessage(path, u"Not a regular file"));
}

// Opens a regular file for reading; anything else is refused before a read
// could block on it or never end.
Status openRegularFile(const std::u16string& path, std::optional<FileDescriptor>& file, struct stat& info)
{
    const auto failure = [&path](int error) { return Status::failure(cannotOpenFileMessage(path, error)); };
    const std::string native = wenlark::nativePath(path);
    // Looked at before the open as well: opening some devices already acts on them.
    if (::stat(native.c_str(), &info) != 0)
        return failure(errno);
    if (Status kind = refuseAllButRegularFiles(path, info); !kind.ok())
        return kind;
    // Without O_NONBLOCK the open of a FIFO swapped in meanwhile would wait for a writer.
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return failure(errno);
    file.emplace(fd);
    // What the descriptor holds is what counts: the path may name something else by now.
    if (::fstat(fd, &info) != 0)
        return failure(errno);
    return refuseAllButRegularFiles(path, info);
}

// Decides the encoding of the open file from its start: all of it up to
// kWholeBookDecisionLimit, else its first kBookDecisionWindow bytes. Leaves
// the file where it was; 0 or the errno of a failed read.
int decideOpenFile(int fd, const struct stat& info, std::optional<TextEncoding> choice, EncodingDecision& decision)
{
    const auto sizeHint = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
    // One byte more than the limit tells a larger file.
    const std::size_t most = sizeHint > kWholeBookDecisionLimit ? kBookDecisionWindow : kWholeBookDecisionLimit + 1;
    std::string head(std::min(sizeHint + 1, most), '\0');
    std::size_t filled = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, head.data() + filled, head.size() - filled, static_cast<off_t>(filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        filled += static_cast<std::size_t>(got);
        if (got == 0 || filled == most)
            break;
        if (filled == head.size())
            head.resize(std::min(head.size() * 2, most));
    }
    const bool cutShort = sizeHint > kWholeBookDecisionLimit || filled > kWholeBookDecisionLimit;
    head.resize(cutShort ? std::min(filled, kBookDecisionWindow) : filled);
    decision = decideBookEncoding(head, choice, cutShort);
    return 0;
}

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

// Decodes byte chunks with one ICU converter and hands the text to the splitter.
class ChunkDecoder {
public:
    ChunkDecoder(TextEncoding encoding, LineSplitter& splitter)
        : m_converter(openDecoder(converterNameOf(encoding))), m_splitter(splitter), m_buffer(1 << 18)
    {
    }

    void feed(std::string_view bytes, bool last)
    {
        decodePieces(m_converter.get(), bytes, last, m_buffer, [this](const char16_t* units, std::size_t count) {
            m_splitter.feed(units, count);
            return !m_splitter.reachedNul();
        });
    }

private:
    ConverterPtr m_converter;
    LineSplitter& m_splitter;
    std::vector<char16_t> m_buffer;
};

// How a range of the file decoded: 0 or the errno of a failed read, and
// whether the text ended at a NUL inside it.
struct RangeDecoded {
    int error = 0;
    bool reachedNul = false;
};

// Decodes the bytes [from, to) of the file, read with pread so that two
// halves can be decoded at once from one descriptor.
RangeDecoded decodeFileRange(int fd, off_t from, off_t to, TextEncoding encoding, size_t chunkBytes,
                             std::vector<std::u16string>& lines)
{
    LineSplitter splitter(lines);
    ChunkDecoder decoder(encoding, splitter);
    std::string chunk(std::max<size_t>(chunkBytes, 4), '\0');
    for (off_t at = from; at < to && !splitter.reachedNul();) {
        const size_t wanted = static_cast<size_t>(std::min<off_t>(to - at, static_cast<off_t>(chunk.size())));
        const ssize_t got = ::pread(fd, chunk.data(), wanted, at);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return RangeDecoded{errno, false};
        }
        at += got;
        const bool last = got == 0 || at >= to;
        decoder.feed(std::string_view(chunk.data(), static_cast<size_t>(got)), last);
        if (got == 0)
            break; // the file shrank meanwhile
    }
    splitter.finish();
    return RangeDecoded{0, splitter.reachedNul()};
}

// Where a second half may start: just after the first LF from the middle on.
// An LF byte is never part of a character in the byte-oriented encodings (a
// trail byte is 0x30 or more), so each half decodes alone and the first ends
// with a whole line break.
std::optional<off_t> lineStartAfterMiddle(int fd, off_t from, off_t size)
{
    std::string piece(1 << 16, '\0');
    for (off_t at = from + (size - from) / 2; at < size;) {
        const ssize_t got = ::pread(fd, piece.data(), piece.size(), at);
        if (got <= 0)
            return std::nullopt;
        const auto found = std::find(piece.data(), piece.data() + got, '\n');
        if (found != piece.data() + got)
            return at + (found - piece.data()) + 1;
        at += got;
    }
    return std::nullopt;
}

// Decodes a large file in a byte-oriented encoding on two cores: the halves meet at a
// line start, and the text is exactly what one pass gives. Nothing when the
// file has no line break past its middle; else 0 or the errno of a failed read.
std::optional<int> decodeInHalves(int fd, off_t size, TextEncoding encoding, size_t chunkBytes,
                                  std::vector<std::u16string>& lines)
{
    const off_t textStart = static_cast<off_t>(markOf(encoding).size());
    const std::optional<off_t> middle = lineStartAfterMiddle(fd, textStart, size);
    if (!middle || *middle >= size)
        return std::nullopt;
    std::vector<std::u16string> secondHalf;
    RangeDecoded second;
    std::thread worker([&] { second = decodeFileRange(fd, *middle, size, encoding, chunkBytes, secondHalf); });
    const RangeDecoded first = decodeFileRange(fd, textStart, *middle, encoding, chunkBytes, lines);
    worker.join();
    if (first.error != 0 || second.error != 0)
        return first.error != 0 ? first.error : second.error;
    // A NUL in the first half ends the text there.
    if (!first.reachedNul) {
        lines.reserve(lines.size() + secondHalf.size());
        std::move(secondHalf.begin(), secondHalf.end(), std::back_inserter(lines));
    }
    return 0;
}

} // namespace

BookText decodeBookBytes(std::string_view bytes, std::optional<TextEncoding> choice)
{
    BookText book;
    const EncodingDecision decision = decideBookEncoding(bytes, choice);
    book.encoding = decision.encoding;
    book.step = decision.step;
    LineSplitter splitter(book.lines);
    ChunkDecoder decoder(book.encoding, splitter);
    decoder.feed(bytes.substr(markOf(book.encoding).size()), true);
    splitter.finish();
    return book;
}

Status readBookFile(const std::u16string& path, BookText& book, size_t chunkBytes, size_t splitFromBytes,
                    std::optional<TextEncoding> choice)
{
    const auto failure = [&path](int error) { return Status::failure(cannotOpenFileMessage(path, error)); };
    std::optional<FileDescriptor> file;
    struct stat info {};
    if (Status opened = openRegularFile(path, file, info); !opened.ok())
        return opened;
    const int fd = file->get();

    BookText result;
    EncodingDecision decision;
    if (const int error = decideOpenFile(fd, info, choice, decision); error != 0)
        return failure(error);
    result.encoding = decision.encoding;
    result.step = decision.step;
    const off_t size = static_cast<off_t>(info.st_size);
    if (!isUtf16(result.encoding) && size >= static_cast<off_t>(splitFromBytes)) {
        if (const std::optional<int> halves = decodeInHalves(fd, size, result.encoding, chunkBytes, result.lines)) {
            if (*halves != 0)
                return failure(*halves);
            result.fileBytes = static_cast<std::uint64_t>(info.st_size);
            book = std::move(result);
            return Status::success();
        }
    }
    // Read on to the end, whatever the size said: some files only know theirs once read.
    const RangeDecoded decoded =
        decodeFileRange(fd, static_cast<off_t>(markOf(result.encoding).size()), std::numeric_limits<off_t>::max(),
                        result.encoding, chunkBytes, result.lines);
    if (decoded.error != 0)
        return failure(decoded.error);
    result.fileBytes = static_cast<std::uint64_t>(info.st_size);
    book = std::move(result);
    return Status::success();
}

namespace {

// The whole of the open regular file described by `info`, when it has at most
// `limit` bytes, as its size says.
bool readSmallFile(const FileDescriptor& file, const struct stat& info, std::size_t limit, std::string& bytes)
{
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > limit)
        return false;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        filled += static_cast<std::size_t>(got);
    }
    char more = 0;
    return ::read(file.get(), &more, 1) == 0; // nothing beyond what the size said
}

// Whether the regular file at `path` holds exactly `bytes`, compared a slice
// at a time: no second copy of the file is made (fresh memory is slow to
// fault in, and this runs on the window's thread).
bool fileHolds(const std::u16string& path, std::string_view bytes)
{
    std::optional<FileDescriptor> file;
    struct stat info {};
    if (!openRegularFile(path, file, info).ok() || info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) != bytes.size())
        return false;
    std::array<char, 64 * 1024> slice;
    std::size_t compared = 0;
    for (;;) {
        const ssize_t got = ::read(file->get(), slice.data(), slice.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return compared == bytes.size();
        const auto length = static_cast<std::size_t>(got);
        if (length > bytes.size() - compared || bytes.compare(compared, length, slice.data(), length) != 0)
            return false; // grown, or changed
        compared += length;
    }
}

} // namespace

BookReadAhead readBookAhead(const std::u16string& path, std::optional<TextEncoding> choice,
                            const std::u16string& cacheFolder, std::size_t indexFromBytes)
{
    BookReadAhead ahead;
    std::optional<FileDescriptor> file;
    struct stat info {};
    if (!openRegularFile(path, file, info).ok())
        return ahead;
    if (static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0)) > indexFromBytes) {
        // Read through its index: only its cache entry is worth finding ahead.
        std::optional<BookKey> key;
        if (!cacheFolder.empty())
            key = bookKeyOf(file->get(), info, path, choice);
        std::optional<CachedBook> book;
        if (key)
            book = loadCachedBook(cacheFolder, *key);
        if (book) {
            ahead.path = path;
            ahead.choice = choice;
            ahead.cached = CachedBookAhead{std::move(*key), std::move(*book)};
        }
        return ahead;
    }
    if (!readSmallFile(*file, info, kBookReadAheadBytes, ahead.bytes))
        return {};
    ahead.path = path;
    ahead.choice = choice;
    ahead.text = decodeBookBytes(ahead.bytes, choice);
    ahead.text.fileBytes = ahead.bytes.size();
    ahead.read = true;
    return ahead;
}

bool takeBookReadAhead(BookReadAhead& ahead, const std::u16string& path, std::optional<TextEncoding> choice,
                       BookRead& book)
{
    BookReadAhead taken = std::move(ahead);
    ahead = BookReadAhead();
    if (!taken.read || taken.path != path || taken.choice != choice || !fileHolds(path, taken.bytes))
        return false;
    book.lines = std::move(taken.text.lines);
    book.encoding = taken.text.encoding;
    book.step = taken.text.step;
    book.fileBytes = taken.text.fileBytes;
    return true;
}

int indexBookFile(int fd, LineIndex& index, std::stop_token stop, std::optional<std::size_t> startsWanted,
                  std::optional<std::uint64_t>* stoppedAt)
{
    std::string slice(kBookChunkBytes, '\0');
    for (std::uint64_t at = index.textStart(); !index.ended();) {
        if (stop.stop_requested())
            return ECANCELED;
        if (startsWanted && index.startsFound() >= *startsWanted) {
            const std::uint64_t cut = index.finishAtLastStart();
            if (stoppedAt)
                *stoppedAt = cut;
            return 0;
        }
        const ssize_t got = ::pread(fd, slice.data(), slice.size(), static_cast<off_t>(at));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            break;
        index.add(std::string_view(slice.data(), static_cast<std::size_t>(got)));
        at += static_cast<std::uint64_t>(got);
    }
    index.finish();
    return 0;
}

Status readBookLines(const std::u16string& path, BookRead& book, std::optional<TextEncoding> choice,
                     std::size_t indexFromBytes, const std::u16string& cacheFolder, std::optional<std::size_t> pageLine,
                     std::optional<CachedBookAhead> ahead)
{
    const auto failure = [&path](int error) { return Status::failure(cannotOpenFileMessage(path, error)); };
    std::optional<FileDescriptor> file;
    struct stat info {};
    if (Status opened = openRegularFile(path, file, info); !opened.ok())
        return opened;
    if (static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0)) <= indexFromBytes) {
        file.reset();
        BookText text;
        if (Status read = readBookFile(path, text, kBookChunkBytes, kBookSplitFromBytes, choice); !read.ok())
            return read;
        book.lines = std::move(text.lines);
        book.encoding = text.encoding;
        book.step = text.step;
        book.fileBytes = text.fileBytes;
        return Status::success();
    }

    const int fd = file->get();
    IndexedLines::Facts facts;
    facts.cacheFolder = cacheFolder;
    if (!cacheFolder.empty())
        facts.key = bookKeyOf(fd, info, path, choice);
    std::optional<CachedBook> cached;
    if (facts.key && ahead && ahead->key == *facts.key)
        cached = std::move(ahead->book); // checked against the file as it is now
    else if (facts.key)
        cached = loadCachedBook(cacheFolder, *facts.key);
    std::shared_ptr<const LineIndex> index;
    if (cached) {
        index = std::move(cached->index);
        facts.step = cached->step;
        facts.chapterLabels = std::move(cached->chapterLabels);
        facts.chapterList = std::move(cached->chapterList);
        facts.encodingFromStart = cached->encodingFromStart;
    } else {
        EncodingDecision decision;
        if (const int error = decideOpenFile(fd, info, choice, decision); error != 0)
            return failure(error);
        auto built = std::make_shared<LineIndex>(decision.encoding, markOf(decision.encoding).size());
        // The starts of the lines wanted and of the one after them, which ends the last.
        std::optional<std::size_t> startsWanted;
        if (pageLine)
            startsWanted = *pageLine + kLinesPastPageLine + 2;
        if (const int error = indexBookFile(fd, *built, {}, startsWanted, &facts.restFrom); error != 0)
            return failure(error);
        index = std::move(built);
        facts.step = decision.step;
        facts.encodingFromStart =
            static_cast<std::uint64_t>(info.st_size) > kWholeBookDecisionLimit && decision.step >= EncodingStep::Utf8;
    }
    // The lines read from a descriptor of their own: this one closes here.
    const int linesFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (linesFd < 0)
        return failure(errno);
    book.encoding = index->encoding();
    book.step = facts.step;
    auto lines = std::make_shared<IndexedLines>(std::move(index), linesFd);
    lines->facts() = std::move(facts);
    book.lines = BookLines(std::move(lines));
    book.fileBytes = static_cast<std::uint64_t>(info.st_size);
    return Status::success();
}

Status decideBookFileEncoding(const std::u16string& path, EncodingDecision& decision,
                              std::optional<TextEncoding> choice)
{
    std::optional<FileDescriptor> file;
    struct stat info {};
    if (Status opened = openRegularFile(path, file, info); !opened.ok())
        return opened;
    if (const int error = decideOpenFile(file->get(), info, choice, decision); error != 0)
        return Status::failure(cannotOpenFileMessage(path, error));
    return Status::success();
}

} // namespace wenlark
