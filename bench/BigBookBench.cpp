// Opening books of 100 MB and 500 MB (CP936 and UTF-8) at their saved page, 90%
// into the book: the open through the line index and the lines of that page,
// warm (the file in the page cache), the first open of the book (no cache
// entry) and a later one (its entry in .wenlark-index/), beside a 3-line book;
// and the peak memory of a fresh process that opens such a book and runs its
// background work to the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "BenchText.h"
#include "NullHost.h"
#include "ProbeRun.h"
#include "base/Utf.h"
#include "document/Book.h"
#include "document/BookText.h"
#include "document/BookWork.h"
#include "document/Bookmarks.h"
#include "document/ChapterChoices.h"
#include "document/IndexCache.h"
#include "document/IndexedLines.h"

extern char** environ;

namespace wenlark::bench {
namespace {

enum class BookCoding { Cp936, Utf8 };

struct BigBook {
    std::filesystem::path folder;
    std::filesystem::path path;
    std::uint64_t bytes = 0;
    int savedLine = 0;
};

// A piece of novel that the big books repeat: generating 500 MB of distinct
// text would take longer than the benchmark.
const std::vector<std::u16string>& novelPiece()
{
    static const std::vector<std::u16string> lines = makeNovelLines(std::size_t{8} << 20, Wrapping::Paragraphs);
    return lines;
}

std::string encodedPiece(BookCoding coding)
{
    if (coding == BookCoding::Cp936)
        return encodeCp936(novelPiece());
    std::string bytes;
    for (const std::u16string& line : novelPiece())
        bytes += toUtf8(line) + "\r\n";
    return bytes;
}

ReadingState freshState(const BigBook& book)
{
    ReadingState reading;
    reading.AppDir = fromPath(book.folder) + u"/";
    reading.Settings = IniFile(reading.AppDir + u"Wenlark.ini");
    reading.FilePath = fromPath(book.path);
    return reading;
}

// The book written once per run, its reading position stored at 90% of its lines.
const BigBook& bigBook(std::size_t megabytes, BookCoding coding)
{
    static std::map<std::pair<std::size_t, BookCoding>, BigBook> books;
    auto found = books.find({megabytes, coding});
    if (found != books.end())
        return found->second;
    BigBook book;
    const std::string name = std::to_string(megabytes) + (coding == BookCoding::Cp936 ? "mb-cp936" : "mb-utf8");
    book.folder = std::filesystem::temp_directory_path() / ("wenlark-bench-big-" + name);
    std::filesystem::remove_all(book.folder);
    std::filesystem::create_directories(book.folder);
    book.path = book.folder / "novel.txt";
    const std::string piece = encodedPiece(coding);
    {
        std::ofstream out(book.path, std::ios::binary);
        const std::uint64_t target = std::uint64_t{megabytes} * 1'000'000;
        for (; book.bytes < target; book.bytes += piece.size())
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
    NullHost host;
    ReadingState reading = freshState(book);
    if (openBook(reading, host).ok() && reading.FileLoaded) {
        wholeIndexNow(reading);
        book.savedLine = reading.LineCount / 10 * 9;
        reading.BookName = fileNameOf(reading.FilePath);
        // A position not stored shows: the benchmark finds the book open elsewhere and stops.
        static_cast<void>(storeReadingPosition(reading, book.savedLine, 0));
    }
    return books.emplace(std::make_pair(megabytes, coding), std::move(book)).first->second;
}

// How many lines a page of the window shows at most, read as the paint reads them.
constexpr int kPageLines = 60;

// Writes the book's cache entry as the window's background work does, or removes it.
void prepareCacheEntry(const BigBook& book, bool wanted)
{
    std::filesystem::remove_all(book.folder / ".wenlark-index");
    if (!wanted)
        return;
    NullHost host;
    ReadingState reading = freshState(book);
    if (!openBook(reading, host).ok() || !reading.Lines.indexed())
        return;
    wholeIndexNow(reading);
    const IndexedLines& lines = *reading.Lines.indexed();
    BookWorkResults found;
    if (lines.facts().key &&
        runBookWork(reading.FilePath, lines.index(), reading.LineCount, {}, found, &lines.facts().chapterChoices))
        // An entry not written shows: the benchmark looks for it and stops.
        static_cast<void>(storeCachedBook(lines.facts().cacheFolder, *lines.facts().key, *lines.index(),
                                          lines.facts().step, *found.chapterLabels,
                                          found.chapterList ? &*found.chapterList : nullptr));
}

// ahead=1: the cache entry is found and checked ahead, as the start-up worker
// does while Qt connects to the display (untimed); the open takes it.
void BM_OpenBigBookAtSavedPage(benchmark::State& state)
{
    const BigBook& book = bigBook(static_cast<std::size_t>(state.range(0)), static_cast<BookCoding>(state.range(1)));
    const bool cached = state.range(2) != 0;
    const bool foundAhead = state.range(3) != 0;
    prepareCacheEntry(book, cached);
    if (cached && !std::filesystem::exists(book.folder / ".wenlark-index")) {
        state.SkipWithError("no cache entry was written");
        return;
    }
    NullHost host;
    std::size_t pageUnits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ReadingState reading = freshState(book);
        BookReadAhead ahead;
        if (foundAhead) {
            ahead = readBookAhead(reading.FilePath, std::nullopt, reading.AppDir + std::u16string(kIndexCacheFolder));
            if (!ahead.cached) {
                state.SkipWithError("the cache entry was not found ahead");
                return;
            }
        }
        state.ResumeTiming();
        if (!openBook(reading, host, nullptr, &ahead).ok() || !reading.FileLoaded ||
            reading.PageLine != book.savedLine) {
            state.SkipWithError("the book did not open at its saved page");
            return;
        }
        pageUnits = 0;
        for (int line = reading.PageLine; line < reading.PageLine + kPageLines && line < reading.LineCount; ++line)
            pageUnits += reading.Lines[static_cast<std::size_t>(line)].size();
        benchmark::DoNotOptimize(pageUnits);
        state.PauseTiming(); // closing the book is not part of opening it
        reading = ReadingState();
        state.ResumeTiming();
    }
    state.counters["FileMB"] = static_cast<double>(book.bytes) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.bytes));
}
BENCHMARK(BM_OpenBigBookAtSavedPage)
    ->ArgNames({"MB", "utf8", "cached", "ahead"})
    ->ArgsProduct({{100, 500}, {static_cast<int>(BookCoding::Cp936), static_cast<int>(BookCoding::Utf8)}, {0, 1}, {0}})
    ->ArgsProduct({{100, 500}, {static_cast<int>(BookCoding::Cp936), static_cast<int>(BookCoding::Utf8)}, {1}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The chapter list (T) of a 100 MB book read through its index: found over a
// decoded copy of the whole book (how=0), found reading the lines through the
// index a block at a time (how=1), or taken from the book's cache entry, as a
// later open finds it (how=2). DecodedMiB: the decoded text held for the scan.
void BM_BigBookChapterList(benchmark::State& state)
{
    const BigBook& book = bigBook(100, BookCoding::Cp936);
    const auto how = state.range(0);
    prepareCacheEntry(book, how == 2);
    NullHost host;
    ReadingState reading = freshState(book);
    if (!openBook(reading, host).ok() || !reading.Lines.indexed()) {
        state.SkipWithError("the book did not open through its index");
        return;
    }
    wholeIndexNow(reading);
    const std::u16string path = reading.FilePath;
    const std::shared_ptr<const LineIndex> index = reading.Lines.indexed()->index();
    std::size_t decodedBytes = 0;
    std::size_t entries = 0;
    for (auto _ : state) {
        ChapterList list;
        if (how == 0) {
            const TextLines copy =
                BookLines(std::shared_ptr<IndexedLines>(IndexedLines::open(path, index))).decodedCopy();
            decodedBytes = 0;
            for (const std::u16string& line : copy)
                decodedBytes += line.capacity() * sizeof(char16_t) + sizeof line;
            list = findChapters(copy, {});
        } else if (how == 1) {
            const auto lines = std::shared_ptr<IndexedLines>(IndexedLines::open(path, index));
            list = findChapters(BookLines(lines), {});
            decodedBytes = lines->cachedBytes(); // what the reader holds at the end of the scan
        } else {
            ReadingState again = freshState(book);
            if (!openBook(again, host).ok() || !again.Lines.indexed() || !again.Lines.indexed()->facts().chapterList) {
                state.SkipWithError("no chapter list in the cache entry");
                return;
            }
            list = again.Lines.indexed()->facts().chapterList->list();
            decodedBytes = 0;
        }
        entries = list.entries.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["Entries"] = static_cast<double>(entries);
    state.counters["DecodedMiB"] = static_cast<double>(decodedBytes) / (1 << 20);
}
BENCHMARK(BM_BigBookChapterList)->ArgName("how")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor the big books are compared with: a book of three lines.
void BM_OpenThreeLineBook(benchmark::State& state)
{
    BigBook book;
    book.folder = std::filesystem::temp_directory_path() / "wenlark-bench-three-lines";
    std::filesystem::create_directories(book.folder);
    book.path = book.folder / "three.txt";
    std::ofstream(book.path, std::ios::binary) << "first\r\nsecond\r\nthird\r\n";
    NullHost host;
    for (auto _ : state) {
        ReadingState reading = freshState(book);
        if (!openBook(reading, host).ok() || !reading.FileLoaded) {
            state.SkipWithError("the book did not open");
            return;
        }
        benchmark::DoNotOptimize(reading.Lines[0].size());
        state.PauseTiming();
        reading = ReadingState();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenThreeLineBook)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_OpenBigBookPeakMemory(benchmark::State& state)
{
    const BigBook& book = bigBook(static_cast<std::size_t>(state.range(0)), static_cast<BookCoding>(state.range(1)));
    prepareCacheEntry(book, false); // the first open, which indexes the whole file
    long peakKiB = 0;
    for (auto _ : state) {
        peakKiB = bench::probePeakResidentKiB(state, book.path, book.folder);
        if (peakKiB <= 0)
            return;
    }
    state.counters["PeakRssMiB"] = static_cast<double>(peakKiB) / 1024.0;
    state.counters["FileMB"] = static_cast<double>(book.bytes) / 1e6;
}
BENCHMARK(BM_OpenBigBookPeakMemory)
    ->ArgNames({"MB", "utf8"})
    ->Args({100, static_cast<int>(BookCoding::Cp936)})
    ->Args({100, static_cast<int>(BookCoding::Utf8)})
    ->Args({500, static_cast<int>(BookCoding::Cp936)})
    ->Args({500, static_cast<int>(BookCoding::Utf8)})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace wenlark::bench
