// Searching a large book for a word: the file's bytes per second, for a CP936
// and a UTF-8 book of about 500 MB (WENLARK_SEARCH_BENCH_MB sets another size),
// read from the page cache. The hits are checked against a count over the
// decoded lines of the generated text. A library of ten books of 50 MB, half
// CP936 and half UTF-8, is searched as the search bar's library scope does:
// on every core, with each book's encoding decided from the file, or known.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <malloc.h>

#include "BenchText.h"
#include "base/Utf.h"
#include "document/BookSearch.h"
#include "document/HitLines.h"
#include "document/LibrarySearch.h"

namespace wenlark::bench {
namespace {

struct SearchedBook {
    std::filesystem::path path;
    std::uint64_t bytes = 0;
    // Counted over the decoded lines of the text, hits not overlapping: the
    // searched word's and kEveryParagraph's.
    std::uint64_t expectedHits = 0;
    std::uint64_t expectedParagraphHits = 0;
};

std::size_t bookMegabytes()
{
    const char* given = std::getenv("WENLARK_SEARCH_BENCH_MB");
    const long value = given ? std::atol(given) : 0;
    return value > 0 ? static_cast<std::size_t>(value) : 500;
}

// A word of two ideographs taken from the text, so that it occurs.
const std::u16string& searchedWord()
{
    static const std::u16string word = [] {
        const auto lines = makeNovelLines(1 << 20, Wrapping::Paragraphs);
        const std::u16string& line = lines.at(lines.size() / 2);
        for (std::size_t i = line.size() / 2; i + 1 < line.size(); ++i)
            if (line[i] >= 0x4E00 && line[i + 1] >= 0x4E00)
                return line.substr(i, 2);
        return std::u16string(u"之人");
    }();
    return word;
}

// A word found at the start of every paragraph, hundreds of thousands of times in
// the book: its indent. A common character typed first finds about as many.
const std::u16string kEveryParagraph = u"\u3000\u3000";

// The book: one generated piece of 8 MB repeated up to the size.
SearchedBook makeBook(bool utf8, std::size_t megabytes = bookMegabytes(), const std::string& name = {})
{
    const auto lines = makeNovelLines(8 << 20, Wrapping::Paragraphs);
    std::string piece;
    if (utf8) {
        for (const std::u16string& line : lines)
            piece += toUtf8(line) + "\r\n";
    } else {
        piece = encodeCp936(lines);
    }
    const auto countIn = [&lines](const std::u16string& word) {
        std::uint64_t hits = 0;
        for (const std::u16string& line : lines)
            for (auto at = line.find(word); at != std::u16string::npos; at = line.find(word, at + word.size()))
                ++hits;
        return hits;
    };
    SearchedBook book;
    const auto folder = std::filesystem::temp_directory_path() / "wenlark-bench-search";
    std::filesystem::create_directories(folder);
    book.path = folder / (name.empty() ? (utf8 ? "utf8.txt" : "cp936.txt") : name);
    const std::uint64_t pieces = std::max<std::uint64_t>(1, (megabytes << 20) / piece.size());
    std::ofstream out(book.path, std::ios::binary | std::ios::trunc);
    for (std::uint64_t i = 0; i < pieces; ++i)
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    book.bytes = pieces * piece.size();
    book.expectedHits = pieces * countIn(searchedWord());
    book.expectedParagraphHits = pieces * countIn(kEveryParagraph);
    return book;
}

// How fast a book is searched, for a rare word (word:0) and for one found on
// every paragraph (word:1), with the bytes held beyond the book (HeldMiB: the
// allocator's peak while the hits are received as the search bar keeps them,
// the first 10,000 with their context, the rest by line).
void BM_SearchBook(benchmark::State& state)
{
    const bool utf8 = state.range(0) != 0;
    const bool everyParagraph = state.range(1) != 0;
    static SearchedBook books[2];
    SearchedBook& book = books[utf8 ? 1 : 0];
    if (book.bytes == 0)
        book = makeBook(utf8);
    const std::u16string& word = everyParagraph ? kEveryParagraph : searchedWord();
    // As the reader searches: its book's encoding known, context for the rows it shows.
    SearchOptions options;
    options.encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Cp936;
    options.contextHits = 10000;
    std::uint64_t hits = 0;
    // Bytes in use by the allocator: memory freed earlier in the process stays resident, so its size says less.
    const auto inUse = [] {
        const struct mallinfo2 now = mallinfo2();
        return now.uordblks + now.hblkhd;
    };
    const std::size_t inUseBefore = inUse();
    std::size_t inUsePeak = inUseBefore;
    for (auto _ : state) {
        HitLines lines; // what the bar keeps of every hit
        // Looked at now and then: the allocator walks its free lists to tell.
        int batches = 0;
        std::vector<int> batch;
        const auto keep = [&lines, &batch, &inUsePeak, &inUse, &batches](std::vector<SearchHit>&& found) {
            batch.clear();
            for (const SearchHit& hit : found)
                batch.push_back(hit.line);
            lines.add(0, batch);
            if (batches++ % 64 == 0)
                inUsePeak = std::max(inUsePeak, inUse());
        };
        const SearchSummary summary = searchBookFile(fromPath(book.path), word, options, {}, keep);
        inUsePeak = std::max(inUsePeak, inUse());
        hits = summary.hits;
    }
    if (hits != (everyParagraph ? book.expectedParagraphHits : book.expectedHits))
        state.SkipWithError("the search found another number of hits");
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["MB"] = static_cast<double>(book.bytes >> 20);
    state.counters["HeldMiB"] = static_cast<double>(inUsePeak - inUseBefore) / (1 << 20);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.bytes));
}
BENCHMARK(BM_SearchBook)->ArgNames({"utf8", "word"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_SearchLibrary(benchmark::State& state)
{
    const bool encodingsKnown = state.range(0) != 0;
    constexpr int kBooks = 10;
    constexpr std::size_t kBookMegabytes = 50;
    static std::vector<SearchedBook> library;
    if (library.empty())
        for (int i = 0; i < kBooks; ++i)
            library.push_back(makeBook(i % 2 != 0, kBookMegabytes, "library-" + std::to_string(i) + ".txt"));
    std::vector<SearchBook> books;
    std::uint64_t bytes = 0;
    std::uint64_t expectedHits = 0;
    for (int i = 0; i < kBooks; ++i) {
        const SearchedBook& book = library[static_cast<std::size_t>(i)];
        std::optional<TextEncoding> encoding;
        if (encodingsKnown)
            encoding = i % 2 != 0 ? TextEncoding::Utf8 : TextEncoding::Cp936;
        books.push_back({fromPath(book.path), encoding});
        bytes += book.bytes;
        expectedHits += book.expectedHits;
    }
    SearchOptions options;
    options.contextHits = 10000;
    std::uint64_t hits = 0;
    // The CPU time of every thread: on a busy machine the real time says little.
    const auto processSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    const double cpuBefore = processSeconds();
    for (auto _ : state) {
        const LibrarySummary summary =
            searchBooks(books, searchedWord(), options, std::max(1u, std::thread::hardware_concurrency()), {},
                        [](std::size_t, std::vector<SearchHit>&& found) { benchmark::DoNotOptimize(found.data()); });
        hits = summary.hits;
    }
    const double cpuSeconds = processSeconds() - cpuBefore;
    if (hits != expectedHits)
        state.SkipWithError("the search found another number of hits");
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["MB"] = static_cast<double>(bytes >> 20);
    state.counters["GB_per_cpu_s"] =
        static_cast<double>(state.iterations() * bytes) / (1 << 30) / std::max(cpuSeconds, 1e-9);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SearchLibrary)->ArgName("known")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace wenlark::bench
