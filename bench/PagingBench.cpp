// Turning back a page: the backward estimate alone, and the whole page turn
// (estimate, paint, reading line written), on an ordinary page of a novel and
// with the page start deep inside a line of a million characters.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchText.h"
#include "base/Utf.h"
#include "layout/PageRecord.h"
#include "layout/PageUpEstimate.h"
#include "layout/Paging.h"
#include "layout/PaintPass.h"

namespace wenlark::bench {
namespace {

// Measures like a 24-point font (32 pixels an ideograph, 16 any other
// character) without Qt, so that the layout and its record are timed alone.
class FixedWidthRecord : public PageRecord {
public:
    int textWidth(std::u16string_view text) override
    {
        int width = 0;
        for (char16_t c : text)
            width += characterWidth(c);
        return width;
    }
    int characterWidth(char16_t character) override { return character >= 0x2E80 ? 32 : 16; }
    int textHeight(std::u16string_view) override { return 42; }

protected:
    void useFont(const TextFont&) override {}
};

enum class PageStart { Ordinary, InsideMillionCharacterLine };

struct Scene {
    ReadingState state;
    PanelState panel;
    FixedWidthRecord canvas;
    WindowMetrics window{1920, 1080, 0, false};
    int startLine = 0;
    int startChar = 1;

    explicit Scene(PageStart start)
    {
        static const std::vector<std::u16string> novel = makeNovelLines(3'000'000, Wrapping::Paragraphs);
        const auto folder = std::filesystem::temp_directory_path() / "wenlark-bench-paging";
        std::filesystem::create_directories(folder);
        std::filesystem::remove(folder / "Wenlark.ini");
        state.AppDir = fromPath(folder) + u"/";
        state.Settings = IniFile(state.AppDir + u"Wenlark.ini");
        state.Lines = novel;
        startLine = static_cast<int>(novel.size() / 2);
        if (start == PageStart::InsideMillionCharacterLine) {
            // The novel's text run together into one line, the page starting near its end.
            std::u16string huge;
            for (std::size_t i = 0; huge.size() < 1'000'000; ++i)
                huge += novel[i % novel.size()];
            huge.resize(1'000'000);
            (*state.Lines.held())[static_cast<std::size_t>(startLine)] = std::move(huge);
            startChar = 999'001;
        }
        state.LineCount = static_cast<int>(state.Lines.size());
        state.FileLoaded = true;
        state.BookName = u"novel.txt";
        state.Labels.assign(28, 0);
        state.SubLabels.assign(1, 0);
        state.FontName = u"楷体";
        state.StyleIndex = 1;
        state.PaintLocked = false;
        state.WordSpacing = 5;
        state.LineSpacing = 50;
        panel.setText(PanelControl::LabeledEditFontSize, u"24");
        panel.checkEngine(2);
        panel.setNumber(PanelControl::TrackBarSpace, 50);
        panel.setChecked(PanelControl::ChkPageNumbShow, true);
        panel.setChecked(PanelControl::CheckBoxAutoLab, true);
        reset();
        (void)paintPage(state, panel, canvas, window); // LinePitch and DrawLine of a shown page
    }

    void reset()
    {
        state.PageLine = startLine;
        state.PageChar = startChar;
        state.DrawLine = startLine + 1;
        state.DrawChar = 1;
        canvas.clear(); // as the window starts each page's record afresh
    }
};

// The backward estimate alone: what turning back costs beyond a forward turn.
void BM_PageUp(benchmark::State& bench, PageStart start)
{
    Scene scene(start);
    const LayoutSettings settings = LayoutSettings::fromPanel(scene.panel);
    for (auto _ : bench) {
        scene.reset();
        estimatePreviousPageStart(scene.state, settings, scene.canvas, scene.window);
        benchmark::DoNotOptimize(scene.state.PageChar);
    }
    bench.counters["TwoColumns"] = scene.state.TwoColumns;
}
BENCHMARK_CAPTURE(BM_PageUp, ordinary, PageStart::Ordinary)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PageUp, million_character_line, PageStart::InsideMillionCharacterLine)
    ->Unit(benchmark::kMillisecond);

// The page turn as the reader makes it: estimate, paint, and "Labels0"
// written twice (by the paint and by the turn), which the file system dominates.
void BM_ShowPreviousPage(benchmark::State& bench, PageStart start)
{
    Scene scene(start);
    for (auto _ : bench) {
        scene.reset();
        const Status status = showPreviousPage(scene.state, scene.panel, scene.canvas, scene.window);
        if (!status.ok())
            bench.SkipWithError("the reading line could not be written");
    }
    bench.counters["TwoColumns"] = scene.state.TwoColumns;
}
BENCHMARK_CAPTURE(BM_ShowPreviousPage, ordinary, PageStart::Ordinary)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShowPreviousPage, million_character_line, PageStart::InsideMillionCharacterLine)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace wenlark::bench
