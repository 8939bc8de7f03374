// A book's encoding decision on 100 MB, which must stay within 0.2 s, for
// the forms that make it read every byte: CP936 (no early answer), UTF-8
// (validated to the end) and UTF-16 without a mark (both byte orders counted).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BenchText.h"
#include "NullHost.h"
#include "base/BookEncoding.h"
#include "base/Utf.h"
#include "document/Book.h"
#include "document/EncodingChoice.h"

namespace wenlark::bench {
namespace {

constexpr std::size_t kBookBytes = 100'000'000;

std::u16string joined(const std::vector<std::u16string>& lines)
{
    std::u16string text;
    for (const std::u16string& line : lines)
        text += line + u"\r\n";
    return text;
}

std::string bookIn(TextEncoding encoding)
{
    // A Chinese character takes three bytes in UTF-8, two in the others.
    const std::size_t cp936Bytes = encoding == TextEncoding::Utf8 ? kBookBytes * 2 / 3 : kBookBytes;
    const std::vector<std::u16string> lines = makeNovelLines(cp936Bytes, Wrapping::Paragraphs);
    switch (encoding) {
    case TextEncoding::Utf8: return toUtf8(joined(lines));
    case TextEncoding::Utf16LittleEndianUnmarked: {
        const std::u16string text = joined(lines).substr(0, kBookBytes / 2);
        return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    }
    default: return encodeCp936(lines).substr(0, kBookBytes);
    }
}

void decideOn100Megabytes(benchmark::State& state, TextEncoding encoding)
{
    const std::string bytes = bookIn(encoding);
    decideBookEncoding("\xD6\xD0"); // the converters' tables are made once per process
    for (auto _ : state) {
        const EncodingDecision decision = decideBookEncoding(bytes);
        if (decision.encoding != encoding)
            state.SkipWithError("decided another encoding");
        benchmark::DoNotOptimize(decision);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK_CAPTURE(decideOn100Megabytes, Cp936, TextEncoding::Cp936)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decideOn100Megabytes, Utf8, TextEncoding::Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decideOn100Megabytes, Utf16LittleEndian, TextEncoding::Utf16LittleEndianUnmarked)
    ->Unit(benchmark::kMillisecond);

// U on a 5 MB book, without the paint: the file read again, the place found
// in its bytes, the book decoded in the next encoding and the choice stored.
void switchEncodingOf5Megabytes(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "wenlark-bench-encoding";
    std::filesystem::create_directories(folder);
    const std::string bytes = encodeCp936(makeNovelLines(5'000'000, Wrapping::Paragraphs));
    std::ofstream(folder / "book.txt", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ReadingState reading;
    reading.AppDir = fromPath(folder) + u"/";
    reading.Settings = IniFile(reading.AppDir + u"Wenlark.ini");
    reading.FilePath = reading.AppDir + u"book.txt";
    NullHost host;
    if (!openBook(reading, host).ok()) {
        state.SkipWithError("the book did not open");
        return;
    }
    reading.PageLine = reading.LineCount / 2;
    reading.PageChar = 5;
    for (auto _ : state) {
        if (!switchToNextEncoding(reading).ok())
            state.SkipWithError("the switch failed");
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(switchEncodingOf5Megabytes)->Unit(benchmark::kMillisecond)->Iterations(14);

} // namespace
} // namespace wenlark::bench
