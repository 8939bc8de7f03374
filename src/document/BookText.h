#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/BookEncoding.h"
#include "base/Status.h"
#include "base/TextEncoding.h"
#include "document/BookLines.h"
#include "document/IndexCache.h"
#include "document/LineIndex.h"

namespace wenlark {

struct BookText {
    std::vector<std::u16string> lines;
    TextEncoding encoding = TextEncoding::Cp936;
    // The step of the decision that chose the encoding.
    EncodingStep step = EncodingStep::Fallback;
    // The size of the file read, as the open file gave it.
    std::uint64_t fileBytes = 0;
};

// Decodes a whole book held in memory, in the encoding decideBookEncoding
// decides (the reader's `choice` first). Lines split at CR LF, lone CR and
// lone LF; a final break adds no empty line; the text ends at the first NUL
// (a NUL code unit in UTF-16); invalid bytes become U+FFFD.
BookText decodeBookBytes(std::string_view bytes, std::optional<TextEncoding> choice = std::nullopt);

// Reads and decodes a book file the same way, streaming it in chunks of
// `chunkBytes` so that a large book is never held twice in memory; only the
// bytes the decision looks at (BookEncoding.h) are held for it first. A file
// of `splitFromBytes` or more in a byte-oriented encoding is decoded in two
// halves at once.
// A file that cannot be read gives "Cannot open file "<path>". <reason>", and
// so does anything that is not a regular file: a folder, a FIFO or a device is
// refused before a read could block on it or never end.
inline constexpr std::size_t kBookChunkBytes = std::size_t{1} << 20;
inline constexpr std::size_t kBookSplitFromBytes = std::size_t{8} << 20;
Status readBookFile(const std::u16string& path, BookText& book, std::size_t chunkBytes = kBookChunkBytes,
                    std::size_t splitFromBytes = kBookSplitFromBytes,
                    std::optional<TextEncoding> choice = std::nullopt);

// A book read for the window: held decoded as readBookFile reads it when it
// has at most `indexFromBytes` bytes, else through a line index of the whole
// file (IndexedLines.h), which decodes only the lines asked for. The encoding
// is decided as readBookFile decides it, so the lines are the same either way.
inline constexpr std::size_t kIndexedBookFromBytes = kWholeBookDecisionLimit;
struct BookRead {
    BookLines lines;
    TextEncoding encoding = TextEncoding::Cp936;
    EncodingStep step = EncodingStep::Fallback;
    std::uint64_t fileBytes = 0;
};
// A book's cache entry found and checked ahead of its opening, on another
// thread, with the key it was found by.
struct CachedBookAhead {
    BookKey key;
    CachedBook book;
};
// With a `cacheFolder`, the index and the encoding come from the book's entry
// there when it has one (IndexCache.h), or from the entry found `ahead` when
// the file still gives the key it was found by.
// With a `pageLine` (the line the book opens at), an index built here stops
// once it knows kLinesPastPageLine lines past that line: the first page needs
// no more, and the rest is left to the background work (IndexedLines::Facts::restFrom).
inline constexpr std::size_t kLinesPastPageLine = 4096;
Status readBookLines(const std::u16string& path, BookRead& book, std::optional<TextEncoding> choice = std::nullopt,
                     std::size_t indexFromBytes = kIndexedBookFromBytes, const std::u16string& cacheFolder = {},
                     std::optional<std::size_t> pageLine = std::nullopt,
                     std::optional<CachedBookAhead> ahead = std::nullopt);

// Adds the bytes of the open file to `index` from its start on, to the end of
// the text, and finishes it. With `startsWanted`, stops once that many line
// starts are known and finishes it at the last (LineIndex::finishAtLastStart),
// whose offset goes to `stoppedAt`. 0, ECANCELED when stopped, or the errno of a
// failed read.
int indexBookFile(int fd, LineIndex& index, std::stop_token stop = {},
                  std::optional<std::size_t> startsWanted = std::nullopt,
                  std::optional<std::uint64_t>* stoppedAt = nullptr);

// A book read and decoded ahead of its opening, on another thread, with the
// bytes it was decoded from. Only a book of at most kBookReadAheadBytes: a
// larger one is read as the window reads it, never held twice. A book read
// through its index has its cache entry found and checked ahead instead (tens
// of megabytes on a big book).
inline constexpr std::size_t kBookReadAheadBytes = kBookSplitFromBytes;
struct BookReadAhead {
    std::u16string path;
    std::optional<TextEncoding> choice;
    std::string bytes;
    BookText text;
    bool read = false; // false: nothing to offer
    std::optional<CachedBookAhead> cached;
};
// `cacheFolder` and `indexFromBytes` as readBookLines takes them.
BookReadAhead readBookAhead(const std::u16string& path, std::optional<TextEncoding> choice,
                            const std::u16string& cacheFolder = {}, std::size_t indexFromBytes = kIndexedBookFromBytes);
// Moves the book read ahead into `book` when it was read from `path` in
// `choice` and the file still holds the same bytes; `ahead` is used up either
// way. False: the caller reads the book itself.
bool takeBookReadAhead(BookReadAhead& ahead, const std::u16string& path, std::optional<TextEncoding> choice,
                       BookRead& book);

// The encoding decision alone, on the bytes readBookFile would look at.
Status decideBookFileEncoding(const std::u16string& path, EncodingDecision& decision,
                              std::optional<TextEncoding> choice = std::nullopt);

} // namespace wenlark
