// The chapter scan of a generated web novel: 2.5 MB (the usual book) and 100 MB.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchText.h"
#include "base/Utf.h"
#include "document/ChapterChoices.h"
#include "document/ChapterScan.h"

namespace wenlark::bench {
namespace {

// The generated novel with a numbered heading before every 40 lines, some
// numbers in Chinese, one skipped, a table of contents and a few traps.
std::vector<std::u16string> chapteredNovel(std::size_t bytes)
{
    static constexpr std::u16string_view Digits = u"零一二三四五六七八九";
    const std::vector<std::u16string> text = makeNovelLines(bytes, Wrapping::Paragraphs);
    std::vector<std::u16string> lines{u"目录"};
    for (int n = 1; n <= 20; ++n)
        lines.push_back(u"第" + fromUtf8(std::to_string(n)) + u"章 标题");
    long chapter = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i % 40 == 0) {
            ++chapter;
            if (chapter == 587)
                ++chapter;
            std::u16string number = fromUtf8(std::to_string(chapter));
            if (chapter % 3 == 0) {
                for (char16_t& c : number)
                    c = Digits[static_cast<std::size_t>(c - u'0')];
            }
            lines.push_back(u"第" + number + u"章 标题");
            lines.emplace_back();
        }
        if (i % 997 == 500)
            lines.emplace_back(u"第一部分");
        lines.push_back(text[i]);
    }
    return lines;
}

void scan(benchmark::State& state)
{
    const std::vector<std::u16string> lines = chapteredNovel(static_cast<std::size_t>(state.range(0)));
    std::size_t headings = 0;
    for (auto _ : state) {
        const ChapterList list = scanChapters(lines);
        headings = list.entries.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["headings"] = static_cast<double>(headings);
}

// The reader's own rule, scanned again as it is typed: a 5 MB book.
void scanWithRule(benchmark::State& state)
{
    const std::vector<std::u16string> lines = chapteredNovel(5'000'000);
    ChapterChoices choices;
    choices.rule = u"^第[0-9零一二三四五六七八九十百千]+章";
    std::size_t headings = 0;
    for (auto _ : state) {
        const ChapterList list = findChapters(lines, choices);
        headings = list.entries.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["headings"] = static_cast<double>(headings);
}

BENCHMARK(scanWithRule)->Name("ChapterRule/5MB")->Unit(benchmark::kMillisecond);
BENCHMARK(scan)->Name("ChapterScan/2.5MB")->Arg(2'500'000)->Unit(benchmark::kMillisecond);
BENCHMARK(scan)->Name("ChapterScan/100MB")->Arg(100'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace wenlark::bench
