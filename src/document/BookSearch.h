#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/Status.h"
#include "base/TextEncoding.h"

namespace wenlark {

// One place where the word occurs in a book.
struct SearchHit {
    std::uint64_t offset = 0; // of the hit's first byte in the file
    int line = 0;             // the line it is on, counted from 0 as the reader counts lines
    // The hit as the book spells it, and up to `contextChars` characters of its
    // line on either side. Empty for hits past `contextHits`.
    std::u16string before;
    std::u16string match;
    std::u16string after;
    // The heading of its chapter, where the search knows the book's chapters.
    std::u16string chapter;
};

// Whether the search gave a hit its context: every such hit has the text of its match.
inline bool hasContext(const SearchHit& hit)
{
    return !hit.match.empty();
}

struct SearchOptions {
    // The book's encoding when the caller knows it; else decided from the file
    // as opening it decides.
    std::optional<TextEncoding> encoding;
    std::size_t sliceBytes = 1 << 20;
    int contextChars = 20;
    // Only the first this many hits get their context decoded; the rest are
    // counted and placed on their line.
    std::uint64_t contextHits = UINT64_MAX;
    // The hits found so far in what comes before this book, when it is one of
    // a list: they count towards `contextHits`. Asked once a slice.
    std::function<std::uint64_t()> hitsBefore;
};

struct SearchSummary {
    Status status = Status::success();
    TextEncoding encoding = TextEncoding::Cp936;
    std::uint64_t bytesSearched = 0;
    std::uint64_t hits = 0;
    bool stopped = false; // the stop token ended it early
};

// Hands over the hits found so far, in file order, a slice's worth at a time.
using SearchSink = std::function<void(std::vector<SearchHit>&&)>;

// Searches a book file's bytes for `word`, encoded in the book's encoding,
// reading the file in slices. The text ends at its first NUL, as when the
// book is read; in CP936, GB18030 and Big5-HKSCS a hit counts only where it
// starts on a character, as the book's decoder reads the bytes. Hits
// do not overlap. A word that is empty or holds a line break finds nothing.
SearchSummary searchBookFile(const std::u16string& path, std::u16string_view word, const SearchOptions& options,
                             std::stop_token stop, const SearchSink& sink);

// Runs one search on a thread of its own; dropping it (or starting another)
// stops the search at the next slice and waits for the thread to end.
class SearchJob {
public:
    using Done = std::function<void(const SearchSummary&)>;

    SearchJob() = default;
    SearchJob(const std::u16string& path, std::u16string word, SearchOptions options, SearchSink sink, Done done);
    ~SearchJob() = default;
    SearchJob(SearchJob&&) = default;
    SearchJob& operator=(SearchJob&&) = default;

private:
    std::jthread m_thread;
};

} // namespace wenlark
