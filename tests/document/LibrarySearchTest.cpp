#include "document/LibrarySearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "ChineseText.h"
#include "TestSupport.h"
#include "base/Utf.h"
#include "document/BookText.h"
#include "document/IndexCache.h"
#include "document/IndexedLines.h"
#include "document/SettingsBookName.h"

namespace wenlark {
namespace {

struct Delivered {
    std::size_t book;
    int line;
    std::u16string before;
};

std::vector<Delivered> searchAll(const std::vector<SearchBook>& books, std::u16string_view word, unsigned threads,
                                 LibrarySummary& summary, std::size_t sliceBytes = 1 << 20,
                                 std::size_t waitingHits = kWaitingHitsLimit, std::uint64_t contextHits = UINT64_MAX)
{
    std::vector<Delivered> delivered;
    SearchOptions options;
    options.sliceBytes = sliceBytes;
    options.contextHits = contextHits;
    const auto collect = [&delivered](std::size_t book, std::vector<SearchHit>&& h) {
        for (const SearchHit& hit : h)
            delivered.push_back({book, hit.line, hit.before});
    };
    summary = searchBooks(books, word, options, threads, {}, collect, waitingHits);
    return delivered;
}

// Books in several encodings, searched two at a time in small slices: every
// book's hits on its own lines, and all of them in the list's order, also
// when a book with a few hits waiting must wait for the earlier books.
TEST(LibrarySearch, EachBookIsReadInItsOwnEncodingAndHitsArriveInListOrder)
{
    test::TempDir dir;
    std::u16string many;
    for (int i = 0; i < 300; ++i)
        many += u"又是一行宝玉\n";
    struct Book {
        const char* name;
        std::string bytes;
        std::optional<TextEncoding> encoding;
        std::vector<int> lines;
    };
    std::vector<int> manyLines(300);
    for (int i = 0; i < 300; ++i)
        manyLines[static_cast<std::size_t>(i)] = i;
    const Book books[] = {
        {"gbk.txt", test::encodeIn("windows-936", u"第一回\r\n宝玉来了\r\n"), std::nullopt, {1}},
        {"long.txt", toUtf8(many), std::nullopt, manyLines},
        // Read as CP936 these bytes would hold 宝玉 falsely; the reader's choice is GB18030.
        {"gb.txt", test::encodeIn("gb18030", u"挠瘛玉\n𠀀宝玉"), TextEncoding::Gb18030, {1}},
        {"none.txt", "没有", std::nullopt, {}},
        {"utf16.txt", "\xFF\xFE" + test::utf16Bytes(u"宝玉\n宝玉", false), std::nullopt, {0, 1}},
    };
    std::vector<SearchBook> list;
    for (const Book& book : books) {
        test::writeBytes(dir.path() / book.name, book.bytes);
        list.push_back({fromPath(dir.path() / book.name), book.encoding});
    }
    const struct {
        unsigned threads;
        std::size_t waitingHits;
        std::uint64_t contextHits;
    } runs[] = {
        {1, kWaitingHitsLimit, UINT64_MAX},
        {2, kWaitingHitsLimit, UINT64_MAX},
        {4, kWaitingHitsLimit, UINT64_MAX},
        {2, 4, UINT64_MAX},
        // Hits past those with context wait by their place only.
        {2, 4, 2},
        {4, 64, 10},
    };
    for (const auto& [threads, waitingHits, contextHits] : runs) {
        SCOPED_TRACE(threads);
        SCOPED_TRACE(waitingHits);
        SCOPED_TRACE(contextHits);
        LibrarySummary summary;
        const std::vector<Delivered> delivered =
            searchAll(list, u"宝玉", threads, summary, 64, waitingHits, contextHits);
        std::map<std::size_t, std::vector<int>> lines;
        for (std::size_t i = 0; i < delivered.size(); ++i) {
            if (i > 0) {
                EXPECT_GE(delivered[i].book, delivered[i - 1].book);
            }
            lines[delivered[i].book].push_back(delivered[i].line);
        }
        std::uint64_t bytes = 0;
        for (std::size_t b = 0; b < std::size(books); ++b) {
            EXPECT_EQ(lines[b], books[b].lines) << books[b].name;
            EXPECT_TRUE(summary.books[b].status.ok());
            bytes += books[b].bytes.size() - (b == 4 ? 2 : 0); // the mark is not text
        }
        EXPECT_EQ(summary.books[2].encoding, TextEncoding::Gb18030);
        EXPECT_EQ(summary.hits, delivered.size());
        EXPECT_EQ(summary.bytesSearched, bytes);
    }
}

// The list shows the first hits of all the books with their context: a book
// listed after others that hold that many hits already decodes none.
TEST(LibrarySearch, ContextGoesToTheFirstHitsOfTheListOnly)
{
    test::TempDir dir;
    const struct {
        std::vector<int> hitsPerBook;
        std::uint64_t contextHits;
        std::vector<bool> withContext; // for each hit, in the list's order
    } cases[] = {
        // The second book's first hit is among the first three; its second is not.
        {.hitsPerBook = {2, 2}, .contextHits = 3, .withContext = {true, true, true, false}},
        // The first book holds them all.
        {.hitsPerBook = {4, 2, 1}, .contextHits = 3, .withContext = {true, true, true, false, false, false, false}},
        // A book without hits between takes none of them.
        {.hitsPerBook = {1, 0, 3}, .contextHits = 2, .withContext = {true, true, false, false}},
    };
    for (const auto& c : cases) {
        std::vector<SearchBook> list;
        for (std::size_t b = 0; b < c.hitsPerBook.size(); ++b) {
            std::string text = "开头\n";
            for (int hit = 0; hit < c.hitsPerBook[b]; ++hit)
                text += "前文宝玉后文\n";
            const auto path = dir.path() / ("book" + std::to_string(b) + ".txt");
            test::writeBytes(path, text);
            list.push_back({fromPath(path), TextEncoding::Utf8});
        }
        SearchOptions options;
        options.contextHits = c.contextHits;
        std::vector<bool> withContext;
        // One book at a time: each starts when those before it are done, so the count is exact.
        searchBooks(list, u"宝玉", options, 1, {}, [&withContext](std::size_t, std::vector<SearchHit>&& hits) {
            for (const SearchHit& hit : hits) {
                withContext.push_back(hasContext(hit));
                if (hasContext(hit)) {
                    EXPECT_EQ(hit.before, u"前文");
                }
            }
        });
        EXPECT_EQ(withContext, c.withContext) << c.contextHits;
    }
}

TEST(LibrarySearch, ABookThatCannotBeReadIsSkipped)
{
    test::TempDir dir;
    test::writeBytes(dir.path() / "b.txt", "宝玉\n");
    const std::vector<SearchBook> list = {{fromPath(dir.path() / "gone.txt"), std::nullopt},
                                          {fromPath(dir.path()), std::nullopt},
                                          {fromPath(dir.path() / "b.txt"), std::nullopt}};
    LibrarySummary summary;
    const std::vector<Delivered> delivered = searchAll(list, u"宝玉", 2, summary);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].book, 2u);
    EXPECT_FALSE(summary.books[0].status.ok());
    EXPECT_FALSE(summary.books[1].status.ok());
    EXPECT_EQ(summary.hits, 1u);
}

// The book list's books: the program folder's *.txt files, hidden ones and
// folders left out, each with the encoding the reader would read it in.
TEST(LibrarySearch, TheListedBooksAreThoseOfTheBookListInTheirEncodings)
{
    test::TempDir dir;
    for (const char* name : {"b.txt", "A.TXT", "c.log", ".hidden.txt", "open.txt"})
        test::writeBytes(dir.path() / name, "x");
    std::filesystem::create_directory(dir.path() / "folder.txt");
    ReadingState state;
    state.AppDir = fromPath(dir.path()) + u"/";
    state.Settings = IniFile(fromPath(dir.path() / "Wenlark.ini"));
    const IniEdit edits[] = {IniEdit::string(settingsBookName(u"b.txt"), u"Encoding", u"Big5-HKSCS"),
                             IniEdit::string(settingsBookName(u"open.txt"), u"Encoding", u"UTF-8")};
    ASSERT_TRUE(state.Settings.apply(edits).ok());
    state.FileLoaded = true;
    state.FilePath = state.AppDir + u"open.txt";
    state.Encoding = TextEncoding::Gb18030; // read in it after a choice not yet stored
    const std::vector<SearchBook> expected = {{state.AppDir + u"A.TXT", std::nullopt},
                                              {state.AppDir + u"b.txt", TextEncoding::Big5Hkscs},
                                              {state.AppDir + u"open.txt", TextEncoding::Gb18030}};
    EXPECT_EQ(listedBooks(state), expected);
    state.FileLoaded = false;
    EXPECT_EQ(listedBooks(state)[2].encoding, TextEncoding::Utf8);
}

// On one thread the order is known: the stop asked for at the first book's
// hit ends the search before the second book. Stopped before it starts, a
// search on two threads delivers nothing.
TEST(LibrarySearch, AStoppedSearchDeliversNoMoreBooks)
{
    test::TempDir dir;
    std::vector<SearchBook> list;
    for (int i = 0; i < 20; ++i) {
        const auto path = dir.path() / (std::to_string(i) + ".txt");
        test::writeBytes(path, "宝玉\n");
        list.push_back({fromPath(path), TextEncoding::Utf8});
    }
    std::stop_source source;
    std::size_t delivered = 0;
    const auto count = [&](std::size_t, std::vector<SearchHit>&& hits) {
        delivered += hits.size();
        source.request_stop();
    };
    const LibrarySummary summary = searchBooks(list, u"宝玉", {}, 1, source.get_token(), count);
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(delivered, 1u);
    EXPECT_EQ(summary.hits, 1u);

    delivered = 0;
    EXPECT_TRUE(searchBooks(list, u"宝玉", {}, 2, source.get_token(), count).stopped);
    EXPECT_EQ(delivered, 0u);
}

// A library search names the chapter of a hit in a book whose cache entry
// knows its chapters, without reading that book for them; a book without an
// entry, or one whose entry no longer fits it, names none.
TEST(LibrarySearch, AHitNamesItsChapterWhereTheBooksCacheEntryKnowsIt)
{
    test::TempDir dir;
    const std::u16string folder = fromPath(dir.path()) + u"/.wenlark-index/";
    const std::string chaptered = toUtf8(u"序言宝玉\n第一回 开篇\n宝玉来了\n第二回 再见\n又是宝玉\n");
    test::writeBytes(dir.path() / "cached.txt", chaptered);
    test::writeBytes(dir.path() / "stale.txt", chaptered);
    test::writeBytes(dir.path() / "plain.txt", chaptered);
    for (const char* name : {"cached.txt", "stale.txt"}) {
        BookRead read;
        ASSERT_TRUE(readBookLines(fromPath(dir.path() / name), read, std::nullopt, 0, folder).ok());
        const IndexedLines& lines = *read.lines.indexed();
        ASSERT_TRUE(storeCachedBook(folder, *lines.facts().key, *lines.index(), lines.facts().step, {1, 3}).ok());
    }
    test::writeBytes(dir.path() / "stale.txt", chaptered + toUtf8(u"尾声宝玉\n"));

    const std::vector<SearchBook> books{{fromPath(dir.path() / "cached.txt"), std::nullopt},
                                        {fromPath(dir.path() / "stale.txt"), std::nullopt},
                                        {fromPath(dir.path() / "plain.txt"), std::nullopt}};
    std::map<std::size_t, std::vector<std::u16string>> chapters;
    searchBooks(
        books, u"宝玉", SearchOptions{}, 2, {},
        [&chapters](std::size_t book, std::vector<SearchHit>&& hits) {
            for (const SearchHit& hit : hits)
                chapters[book].push_back(hit.chapter);
        },
        kWaitingHitsLimit, folder);
    EXPECT_EQ(chapters[0], (std::vector<std::u16string>{u"", u"第一回 开篇", u"第二回 再见"}));
    EXPECT_EQ(chapters[1], (std::vector<std::u16string>{u"", u"", u"", u""})) << "the entry is of the book before";
    EXPECT_EQ(chapters[2], (std::vector<std::u16string>{u"", u"", u""}));
}

} // namespace
} // namespace wenlark
