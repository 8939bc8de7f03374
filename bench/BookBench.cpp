// Opening a 50 MB CP936 novel: the decode alone (the floor), the whole open,
// and the open's peak memory measured in a fresh process. The open is also
// measured on a 30 MB novel, which is held decoded where the 50 MB one is read
// through its line index.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "BenchText.h"
#include "NullHost.h"
#include "ProbeRun.h"
#include "base/Converter.h"
#include "base/Utf.h"
#include "document/Book.h"
#include "document/BookText.h"

extern char** environ;

namespace wenlark::bench {
namespace {

constexpr size_t kBookBytes = 50'000'000;
constexpr size_t kHeldBookBytes = 30'000'000;


struct GeneratedBook {
    std::filesystem::path folder;
    std::filesystem::path path;
    std::string bytes;
    size_t utf16Bytes = 0;
};

const GeneratedBook& generatedBook(size_t bookBytes = kBookBytes)
{
    static std::map<size_t, GeneratedBook> books;
    if (const auto found = books.find(bookBytes); found != books.end())
        return found->second;
    const GeneratedBook& book = books[bookBytes] = [bookBytes] {
        GeneratedBook b;
        const auto lines = makeNovelLines(bookBytes, Wrapping::Paragraphs);
        b.bytes = encodeCp936(lines);
        b.utf16Bytes = 2 * utf16Units(lines);
        b.folder = std::filesystem::temp_directory_path() / ("wenlark-bench-book-" + std::to_string(bookBytes));
        std::filesystem::create_directories(b.folder);
        b.path = b.folder / "novel.txt";
        std::ofstream(b.path, std::ios::binary).write(b.bytes.data(), static_cast<std::streamsize>(b.bytes.size()));
        return b;
    }();
    return book;
}

void BM_DecodeOnly(benchmark::State& state)
{
    const GeneratedBook& book = generatedBook();
    ConverterPtr converter = openDecoder("windows-936");
    std::u16string out(book.bytes.size() + 1, u'\0');
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                          book.bytes.data(), static_cast<int32_t>(book.bytes.size()), &status);
        benchmark::DoNotOptimize(length);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.bytes.size()));
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenBook(benchmark::State& state)
{
    const GeneratedBook& book = generatedBook(static_cast<size_t>(state.range(0)));
    NullHost host;
    for (auto _ : state) {
        ReadingState reading;
        reading.AppDir = fromPath(book.folder) + u"/";
        reading.Settings = IniFile(reading.AppDir + u"Wenlark.ini");
        reading.FilePath = fromPath(book.path);
        if (!openBook(reading, host).ok() || !reading.FileLoaded)
            state.SkipWithError("the book did not open");
        state.PauseTiming(); // freeing the book is not part of opening it
        reading = ReadingState();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.bytes.size()));
}
BENCHMARK(BM_OpenBook)->Arg(kHeldBookBytes)->Arg(kBookBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A 1.2 MB novel at start-up: the worker's read and decode ahead, and what
// the window's open still pays when it takes that (the file read again and
// compared, the marks and the chapters), against the open that reads the book.
constexpr size_t kStartUpBookBytes = 1'200'000;

void BM_ReadBookAhead(benchmark::State& state)
{
    const GeneratedBook& book = generatedBook(kStartUpBookBytes);
    for (auto _ : state) {
        BookReadAhead ahead = readBookAhead(fromPath(book.path), std::nullopt);
        if (!ahead.read)
            state.SkipWithError("the book was not read ahead");
        benchmark::DoNotOptimize(ahead.text.lines.data());
    }
}
BENCHMARK(BM_ReadBookAhead)->Unit(benchmark::kMillisecond);

void BM_OpenStartUpBook(benchmark::State& state)
{
    const bool readAhead = state.range(0) != 0;
    const GeneratedBook& book = generatedBook(kStartUpBookBytes);
    NullHost host;
    for (auto _ : state) {
        state.PauseTiming();
        BookReadAhead ahead = readAhead ? readBookAhead(fromPath(book.path), std::nullopt) : BookReadAhead();
        ReadingState reading;
        reading.AppDir = fromPath(book.folder) + u"/";
        reading.Settings = IniFile(reading.AppDir + u"Wenlark.ini");
        reading.FilePath = fromPath(book.path);
        state.ResumeTiming();
        if (!openBook(reading, host, nullptr, &ahead).ok() || !reading.FileLoaded)
            state.SkipWithError("the book did not open");
        state.PauseTiming();
        reading = ReadingState();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenStartUpBook)->ArgName("readAhead")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Peak resident size of a fresh process that opens the book, against the
// book's size as UTF-16 text.
void BM_OpenBookPeakMemory(benchmark::State& state)
{
    const GeneratedBook& book = generatedBook();
    long peakKiB = 0;
    for (auto _ : state) {
        peakKiB = bench::probePeakResidentKiB(state, book.path, book.folder);
        if (peakKiB <= 0)
            return;
    }
    state.counters["PeakRssMiB"] = static_cast<double>(peakKiB) / 1024.0;
    state.counters["Utf16MiB"] = static_cast<double>(book.utf16Bytes) / (1024.0 * 1024.0);
    state.counters["PeakPerUtf16"] = static_cast<double>(peakKiB) * 1024.0 / static_cast<double>(book.utf16Bytes);
}
BENCHMARK(BM_OpenBookPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace wenlark::bench
