#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "base/BookEncoding.h"
#include "base/Status.h"
#include "document/ChapterChoices.h"
#include "document/LineIndex.h"

namespace wenlark {

// The derived data of books read through their line index, kept in a hidden
// folder of the program folder so that the next open of the same book reads
// them instead of the whole file: the line index, the encoding, the
// automatic chapter labels and the chapter list. Deleting the folder loses nothing; an entry that
// does not match its book or is damaged is ignored and written again.
inline constexpr std::u16string_view kIndexCacheFolder = u".wenlark-index/";

// What an entry belongs to: the book's whole path (two books of one name in
// two folders keep an entry each), size, modification time and a checksum of
// its first and last 64 KB, and the reader's encoding choice.
struct BookKey {
    std::u16string path;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t sample = 0;
    std::optional<TextEncoding> choice;

    bool operator==(const BookKey&) const = default;
};

// The key of the open file; none when its bytes cannot be read.
std::optional<BookKey> bookKeyOf(int fd, const struct stat& info, const std::u16string& path,
                                 std::optional<TextEncoding> choice);

// A book's chapter list with its headings' text, and the reader's choices it was found with. A list read from a
// cache entry is made from the entry's bytes the first time it is asked for, on the thread that asks: a big book's
// tens of thousands of headings would otherwise hold up its first page. Copies share the one list.
struct CachedChapterList {
    CachedChapterList(ChapterChoices choices, ChapterList list);
    CachedChapterList(ChapterChoices choices, std::function<ChapterList()> makeList);

    ChapterChoices choices;
    const ChapterList& list() const { return m_list.get(); }
    // The list, shared rather than copied: a big book's has tens of thousands of headings.
    std::shared_ptr<const ChapterList> shared() const;

private:
    std::shared_future<ChapterList> m_list;
};

struct CachedBook {
    std::shared_ptr<const LineIndex> index;
    EncodingStep step = EncodingStep::Fallback;
    std::optional<std::vector<int>> chapterLabels;
    std::optional<CachedChapterList> chapterList;
    // The encoding was decided on the start of the file and the whole text
    // has not confirmed it yet: the next open has it checked again.
    bool encodingFromStart = false;
};

// The entry of `key` in the cache folder `folder` (ending in "/"), when it is there, whole and
// for this very book.
std::optional<CachedBook> loadCachedBook(const std::u16string& folder, const BookKey& key);
// Writes the entry of `key`, replacing any.
Status storeCachedBook(const std::u16string& folder, const BookKey& key, const LineIndex& index, EncodingStep step,
                       const std::vector<int>& chapterLabels, const CachedChapterList* chapterList = nullptr,
                       bool encodingFromStart = false);
// The file that holds the entry of the book at `path`.
std::u16string cacheEntryPath(const std::u16string& folder, const std::u16string& path);

} // namespace wenlark
