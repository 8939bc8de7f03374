// Importing a 50 MB novel hard-wrapped at 35 characters: the reflow, a plain
// CP936 decode of the same bytes to compare it with, and the writing of the copy.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchText.h"
#include "base/Codepage.h"
#include "base/Utf.h"
#include "document/ImportCopy.h"
#include "document/Reflow.h"

namespace wenlark::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBookBytes = 50'000'000;
// Each run reflows its own copy of the book, made before timing starts;
// a copy takes about 100 MB.
constexpr int kEditLineRuns = 6;

const TextLines& wrappedNovel()
{
    static const TextLines lines = makeNovelLines(kBookBytes, Wrapping::HardWrapped35);
    return lines;
}

const std::string& wrappedNovelCp936()
{
    static const std::string bytes = encodeCp936(wrappedNovel());
    return bytes;
}

void BM_ReflowHardWrapped(benchmark::State& state)
{
    const TextLines& novel = wrappedNovel();
    std::vector<TextLines> copies(static_cast<std::size_t>(state.max_iterations), novel);
    ReadingState reading;
    std::size_t run = 0;
    for (auto _ : state) {
        reading.Lines.held()->swap(copies[run]);
        reading.LineCount = static_cast<int>(reading.Lines.size());
        reflowHardWrapped(reading);
        reading.Lines.held()->swap(copies[run]); // freed after the loop, untimed
        ++run;
    }
    if (copies.front().size() >= novel.size())
        state.SkipWithError("the generated novel was not reflowed");
    state.counters["lines_before"] = static_cast<double>(novel.size());
    state.counters["lines_after"] = static_cast<double>(copies.front().size());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(wrappedNovelCp936().size()));
}
BENCHMARK(BM_ReflowHardWrapped)->Unit(benchmark::kMillisecond)->Iterations(kEditLineRuns);

// The reflow of a dropped book with a stored place and 26 bookmarks carried
// to the joined lines: the price of carrying them, beside BM_ReflowHardWrapped.
void BM_ReflowCarryingMarks(benchmark::State& state)
{
    const TextLines& novel = wrappedNovel();
    std::vector<TextLines> copies(static_cast<std::size_t>(state.max_iterations), novel);
    const int lines = static_cast<int>(novel.size());
    std::size_t run = 0;
    for (auto _ : state) {
        std::vector<TextPlace> places{{lines / 2, 7}};
        for (int mark = 1; mark <= 26; ++mark)
            places.push_back({lines / 27 * mark, 1});
        reflowLines(copies[run], places);
        benchmark::DoNotOptimize(places.data());
        ++run;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(wrappedNovelCp936().size()));
}
BENCHMARK(BM_ReflowCarryingMarks)->Unit(benchmark::kMillisecond)->Iterations(kEditLineRuns);

// The yardstick for BM_ReflowHardWrapped: decoding the same book's bytes from CP936.
void BM_ReflowReferenceDecode(benchmark::State& state)
{
    const std::string& bytes = wrappedNovelCp936();
    for (auto _ : state) {
        std::u16string text = cp936::decode(bytes);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReflowReferenceDecode)->Unit(benchmark::kMillisecond);

// Writing the reflowed book as CP936 into the program folder, flushed to disk.
void BM_SaveImportCopy(benchmark::State& state)
{
    std::string pattern = (fs::temp_directory_path() / "wenlark-bench-savetxt-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path folder = pattern;
    fs::create_directory(folder / "program");
    fs::create_directory(folder / "drop");
    const fs::path source = folder / "drop" / "novel.txt";
    std::ofstream(source, std::ios::binary)
        .write(wrappedNovelCp936().data(), static_cast<std::streamsize>(wrappedNovelCp936().size()));

    ReadingState reading;
    reading.AppDir = fromPath(folder / "program") + u"/";
    reading.FilePath = fromPath(source);
    reading.FileLoaded = true;
    reading.Lines = wrappedNovel();
    reflowHardWrapped(reading);

    for (auto _ : state) {
        const Status status = saveImportCopy(reading);
        if (!status.ok()) {
            state.SkipWithError(toUtf8(status.message()).c_str());
            break;
        }
    }
    std::error_code ignored;
    const auto copyBytes = fs::file_size(folder / "program" / "novel.txt", ignored);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(copyBytes));
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_SaveImportCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace wenlark::bench
