#include "document/LibrarySearch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "base/Utf.h"
#include "document/CachedHeadings.h"
#include "document/CharacterSets.h"
#include "document/EncodingChoice.h"
#include "document/FolderListing.h"

namespace wenlark {
namespace {

// A book's hits waiting for the books before it. Those past the hits given
// context keep only their place: a word found everywhere can leave a book
// with tens of thousands of them waiting, and a whole hit is nine times larger.
class WaitingHits {
public:
    std::size_t size() const { return m_withContext.size() + m_places.size(); }

    void keep(std::vector<SearchHit>&& hits)
    {
        // A book's hits with context come before all its others.
        for (SearchHit& hit : hits) {
            if (hasContext(hit))
                m_withContext.push_back(std::move(hit));
            else
                m_places.push_back({hit.offset, hit.line});
        }
    }

    // Hands every hit kept over in order, a few thousand at a time, and keeps none.
    void deliver(std::size_t book, const LibrarySink& sink)
    {
        if (!m_withContext.empty())
            sink(book, std::exchange(m_withContext, {}));
        constexpr std::size_t kBatch = 4096;
        for (std::size_t first = 0; first < m_places.size(); first += kBatch) {
            std::vector<SearchHit> hits(std::min(kBatch, m_places.size() - first));
            for (std::size_t i = 0; i < hits.size(); ++i) {
                hits[i].offset = m_places[first + i].offset;
                hits[i].line = m_places[first + i].line;
            }
            sink(book, std::move(hits));
        }
        std::vector<Place>().swap(m_places);
    }

private:
    struct Place {
        std::uint64_t offset;
        int line;
    };
    std::vector<SearchHit> m_withContext;
    std::vector<Place> m_places;
};

// Keeps the hits of books searched at once until every earlier book is done,
// so that they leave in the list's order. A book that has gathered
// `waitingHits` hits waits for the earlier ones: a word found everywhere
// does not pile up a whole book's hits.
class OrderedDelivery {
public:
    OrderedDelivery(std::size_t books, const LibrarySink& sink, std::size_t waitingHits, std::stop_token stop)
        : m_waiting(books), m_done(books, false), m_sink(sink), m_waitingHits(waitingHits), m_stop(std::move(stop))
    {
    }

    void add(std::size_t book, std::vector<SearchHit>&& hits)
    {
        std::unique_lock lock(m_mutex);
        // The book taken first of those unfinished is always being searched: the wait ends.
        m_turn.wait(lock, m_stop, [&] { return m_next >= book || m_waiting[book].size() < m_waitingHits; });
        if (book == m_next && m_waiting[book].size() == 0) {
            m_sink(book, std::move(hits)); // its turn: nothing before it waits
            return;
        }
        m_waiting[book].keep(std::move(hits));
        deliver();
    }

    void finish(std::size_t book)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done[book] = true;
            deliver();
        }
        m_turn.notify_all();
    }

private:
    void deliver()
    {
        while (m_next < m_waiting.size()) {
            m_waiting[m_next].deliver(m_next, m_sink);
            if (!m_done[m_next])
                return;
            ++m_next;
        }
    }

    std::mutex m_mutex;
    std::condition_variable_any m_turn;
    std::vector<WaitingHits> m_waiting;
    std::vector<bool> m_done;
    std::size_t m_next = 0;
    const LibrarySink& m_sink;
    std::size_t m_waitingHits;
    std::stop_token m_stop;
};

} // namespace

std::vector<SearchBook> listedBooks(const ReadingState& state)
{
    std::u16string folder = state.AppDir;
    if (!folder.empty() && folder.back() != u'/')
        folder += u'/';
    std::vector<SearchBook> books;
    for (const FolderEntry& entry : listFolder(folder, BookListMask, false)) {
        SearchBook book{folder + entry.name, storedEncodingChoice(state.Settings, entry.name)};
        if (state.FileLoaded && book.path == state.FilePath)
            book.encoding = state.Encoding;
        books.push_back(std::move(book));
    }
    return books;
}

LibrarySummary searchBooks(std::span<const SearchBook> books, std::u16string_view word, const SearchOptions& options,
                           unsigned threads, std::stop_token stop, const LibrarySink& sink, std::size_t waitingHits,
                           const std::u16string& cacheFolder)
{
    LibrarySummary summary;
    summary.books.resize(books.size());
    OrderedDelivery delivery(books.size(), sink, std::max<std::size_t>(waitingHits, 1), stop);
    std::atomic<std::size_t> next{0};
    // The hits each book has found so far. Those of the books before one are fewer than they will be, never more:
    // once they reach the hits given context, that book's hits, which come after them, need none.
    std::vector<std::atomic<std::uint64_t>> found(books.size());
    const auto work = [&] {
        for (std::size_t book = next++; book < books.size() && !stop.stop_requested(); book = next++) {
            SearchOptions own = options;
            own.encoding = books[book].encoding;
            own.hitsBefore = [&found, book] {
                std::uint64_t hits = 0;
                for (std::size_t earlier = 0; earlier < book; ++earlier)
                    hits += found[earlier].load(std::memory_order_relaxed);
                return hits;
            };
            // The open book names its chapters from its own list; another from its cache entry, if any.
            std::optional<CachedHeadings> headings;
            if (!cacheFolder.empty())
                headings = CachedHeadings::of(books[book].path, cacheFolder, books[book].encoding);
            summary.books[book] = searchBookFile(books[book].path, word, own, stop,
                                                 [&delivery, &headings, &found, book](std::vector<SearchHit>&& hits) {
                                                     found[book].fetch_add(hits.size(), std::memory_order_relaxed);
                                                     if (headings) {
                                                         for (SearchHit& hit : hits)
                                                             if (hasContext(hit))
                                                                 hit.chapter = headings->at(hit.line);
                                                     }
                                                     delivery.add(book, std::move(hits));
                                                 });
            delivery.finish(book);
        }
    };
    const std::size_t helpers = std::min<std::size_t>(std::max(threads, 1u), books.size());
    {
        std::vector<std::jthread> others;
        for (std::size_t i = 1; i < helpers; ++i)
            others.emplace_back(work);
        work();
    }
    for (const SearchSummary& book : summary.books) {
        summary.bytesSearched += book.bytesSearched;
        summary.hits += book.hits;
    }
    summary.stopped = stop.stop_requested();
    return summary;
}

LibrarySearchJob::LibrarySearchJob(std::vector<SearchBook> books, std::u16string word, SearchOptions options,
                                   LibrarySink sink, Done done, std::u16string cacheFolder)
    : m_thread([books = std::move(books), word = std::move(word), options, sink = std::move(sink),
                done = std::move(done), cacheFolder = std::move(cacheFolder)](std::stop_token stop) {
          const LibrarySummary summary =
              searchBooks(books, word, options, std::max(1u, std::thread::hardware_concurrency()), stop, sink,
                          kWaitingHitsLimit, cacheFolder);
          if (done)
              done(summary);
      })
{
}

} // namespace wenlark
