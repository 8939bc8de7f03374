#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "base/TextEncoding.h"
#include "document/BookSearch.h"
#include "document/ReadingState.h"

namespace wenlark {

// A book to search and the encoding it is read in, when that is known.
struct SearchBook {
    std::u16string path;
    std::optional<TextEncoding> encoding;

    bool operator==(const SearchBook&) const = default;
};

// The books the book list shows, in its order: the program folder's files
// that match its mask. Each is read as opening it would read it: the open
// book in the encoding it is shown in, another in the reader's stored choice
// for it, else in the encoding decided from the file.
std::vector<SearchBook> listedBooks(const ReadingState& state);

struct LibrarySummary {
    std::uint64_t bytesSearched = 0;
    std::uint64_t hits = 0;
    bool stopped = false;
    std::vector<SearchSummary> books; // in the order of the books searched
};

// Hands over hits of the book at `book` in the list, a slice's worth at a time.
using LibrarySink = std::function<void(std::size_t book, std::vector<SearchHit>&&)>;

// Searches every book for `word`, up to `threads` books at once. With a
// `cacheFolder`, the hits of a book whose entry there knows its chapters name
// their chapter (CachedHeadings.h). The hits
// arrive in the list's order, book by book, and each book's in file order: a
// book's hits wait only while an earlier book is still being searched, and a
// book with `waitingHits` hits waiting stops until they can go. A book that
// cannot be read is skipped; its summary holds the failure.
inline constexpr std::size_t kWaitingHitsLimit = std::size_t{1} << 16;
LibrarySummary searchBooks(std::span<const SearchBook> books, std::u16string_view word, const SearchOptions& options,
                           unsigned threads, std::stop_token stop, const LibrarySink& sink,
                           std::size_t waitingHits = kWaitingHitsLimit, const std::u16string& cacheFolder = {});

// Runs searchBooks on a thread of its own, on as many threads as the machine
// has cores; dropping it stops the search and waits for it to end.
class LibrarySearchJob {
public:
    using Done = std::function<void(const LibrarySummary&)>;

    LibrarySearchJob() = default;
    LibrarySearchJob(std::vector<SearchBook> books, std::u16string word, SearchOptions options, LibrarySink sink,
                     Done done, std::u16string cacheFolder = {});
    ~LibrarySearchJob() = default;
    LibrarySearchJob(LibrarySearchJob&&) = default;
    LibrarySearchJob& operator=(LibrarySearchJob&&) = default;

private:
    std::jthread m_thread;
};

} // namespace wenlark
