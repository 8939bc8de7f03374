// A 1920 × 1080 two-column page drawn into an image through the program's own
// canvas (measuring with Qt, recording, replaying with the glyph cache), and a
// page turn with its settings write.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>

#include "BenchPictures.h"
#include "BenchText.h"
#include "app/DisplayList.h"
#include "app/GlyphPrewarm.h"
#include "base/Utf.h"
#include "layout/Paging.h"
#include "layout/PaintPass.h"
#include "settings/BoxHandlers.h"
#include "settings/SettingsIo.h"
#include "settings/StyleKeys.h"
#include "style/PanelControls.h"
#include "style/StylePictures.h"
#include "style/StyleSwitch.h"

namespace wenlark::bench {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct PageScene {
    ReadingState state;
    PanelState panel;
    QtTextMeasurer measurer;
    DisplayList page{measurer};
    GlyphCache glyphs;
    BackgroundCache backgrounds;
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    WindowMetrics window{kWidth, kHeight, 0, false};

    PageScene(int fontSize, int engine, Rgb back, Rgb text, const std::filesystem::path& folder)
    {
        static const std::vector<std::u16string> novel = makeNovelLines(3'000'000, Wrapping::Paragraphs);
        state.AppDir = fromPath(folder) + u"/";
        state.Settings = IniFile(state.AppDir + u"Wenlark.ini");
        state.Lines = novel;
        state.LineCount = static_cast<int>(novel.size());
        state.FileLoaded = true;
        state.BookName = u"novel.txt";
        state.Labels.assign(28, 0);
        state.SubLabels.assign(1, 0);
        state.PageLine = 40;
        state.PageChar = 1;
        state.FontName = u"楷体";
        state.StyleIndex = 1;
        state.PaintLocked = false;
        state.WordSpacing = 5;
        state.LineSpacing = 50;
        state.BackColour = back;
        state.TextColour = text;
        RgbPicture& picture = state.StyleBitmaps[1];
        picture.width = 1920;
        picture.height = 1200;
        picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height * 3);
        for (size_t i = 0; i < picture.pixels.size(); i += 3) {
            picture.pixels[i] = static_cast<uint8_t>(back.red - 8 + (i / 3 % 7));
            picture.pixels[i + 1] = static_cast<uint8_t>(back.green - 8);
            picture.pixels[i + 2] = static_cast<uint8_t>(back.blue - 8);
        }
        panel.setText(PanelControl::LabeledEditFontSize, decimalText(fontSize));
        panel.checkEngine(engine);
        panel.setNumber(PanelControl::TrackBarSpace, 50);
        panel.setChecked(PanelControl::ChkPageNumbShow, true);
        panel.setChecked(PanelControl::CheckBoxAutoLab, true);
    }

    void paint()
    {
        page.clear();
        (void)paintPage(state, panel, page, window);
        QPainter painter(&image);
        page.paint(painter, image.rect(), state.BackColour, glyphs, backgrounds);
    }
};

std::filesystem::path benchFolder(const char* name)
{
    const auto folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    std::filesystem::remove(folder / "Wenlark.ini");
    return folder;
}

// A settings file that has seen 1000 books, after `head`; the open novel last.
void writeSettingsWithBooks(const std::filesystem::path& folder, const std::string& head)
{
    std::ofstream ini(folder / "Wenlark.ini", std::ios::binary);
    ini << head;
    for (int book = 0; book < 1000; ++book)
        ini << "\r\n[book" << book << ".txt]\r\nLabels0=" << book * 37 << "\r\nSubLabels0=1\r\nLabels1=" << book
            << "\r\n";
    ini << "\r\n[novel.txt]\r\nLabels0=40\r\n";
}

void paintPages(benchmark::State& state, PageScene& scene)
{
    scene.paint(); // the warm-up page fills the glyph cache and the scaled background
    for (auto _ : state)
        scene.paint();
    state.counters["TwoColumns"] = scene.state.TwoColumns;
}

void BM_PaintPlain(benchmark::State& state)
{
    PageScene scene(24, 2, Rgb{238, 232, 214}, Rgb{0, 0, 0}, benchFolder("wenlark-bench-plain"));
    paintPages(state, scene);
}
BENCHMARK(BM_PaintPlain)->Unit(benchmark::kMillisecond);

void BM_PaintOutline(benchmark::State& state)
{
    PageScene scene(36, 2, Rgb{130, 128, 120}, Rgb{235, 235, 225}, benchFolder("wenlark-bench-outline"));
    paintPages(state, scene);
}
BENCHMARK(BM_PaintOutline)->Unit(benchmark::kMillisecond);

// How many characters of "永" the first row's fitting starts from on the
// scene's page, worked out as the paint does.
int firstColumnRowGuess(PageScene& scene)
{
    scene.paint(); // measures CharWidth
    const LayoutSettings settings = LayoutSettings::fromPanel(scene.panel);
    const ReadingState& state = scene.state;
    PageGeometry geometry;
    geometry.margins = computeMargins(settings, state, scene.window, TopSpaceRule::Paint);
    const ColumnChoice columns = chooseColumns(settings, kWidth, geometry.margins.side, state.CharWidth);
    geometry.columnCount = columns.count;
    geometry.gutter = columns.gutter;
    const ColumnExtent extent = columnExtent(settings, geometry, 1, kWidth, state.CharWidth, state.WordSpacing);
    // FitWidth div CharWidth (the row layout's header cannot meet Qt's `slots`).
    const int fitWidth = (100 - state.WordSpacing) * extent.width / 100;
    return fitWidth / state.CharWidth;
}

// A row that is nearly full when a long run of zero-width characters
// (U+200B) begins: the row's fitting grows through the whole run before the
// next ideograph stops it. The argument is the run's length.
void BM_PaintZeroWidthRun(benchmark::State& state)
{
    PageScene scene(24, 2, Rgb{238, 232, 214}, Rgb{0, 0, 0}, benchFolder("wenlark-bench-zero-width"));
    const int rowGuess = firstColumnRowGuess(scene);
    std::u16string line(static_cast<size_t>(rowGuess), u'永');
    line.append(static_cast<size_t>(state.range(0)), u'\u200B');
    line.append(200, u'永');
    line.append(u"。");
    scene.state.Lines = {line};
    scene.state.LineCount = 1;
    scene.state.PageLine = 0;
    scene.state.PageChar = 1;
    paintPages(state, scene);
}
BENCHMARK(BM_PaintZeroWidthRun)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

// A page turn as the reader makes it: the pass, its drawing, and the reading
// line written into a settings file that holds 1000 books.
void BM_PageTurn(benchmark::State& state)
{
    const auto folder = benchFolder("wenlark-bench-turn");
    writeSettingsWithBooks(folder, "[Style]\r\nuse=1\r\n");
    PageScene scene(24, 2, Rgb{238, 232, 214}, Rgb{0, 0, 0}, folder);
    scene.paint();
    for (auto _ : state) {
        if (scene.state.DrawLine >= scene.state.LineCount) {
            state.PauseTiming();
            scene.state.PageLine = 40;
            scene.paint();
            state.ResumeTiming();
        }
        scene.page.clear();
        (void)showNextPage(scene.state, scene.panel, scene.page, scene.window);
        QPainter painter(&scene.image);
        scene.page.replay(painter, scene.glyphs, scene.backgrounds);
    }
}
BENCHMARK(BM_PageTurn)->Unit(benchmark::kMillisecond);

// A turn onto characters no page showed before (every page of this book holds
// ideographs of its own), with the argument 1 after the idle program prepared
// what follows the page, as the window does between turns; 0 without.
void BM_PageTurnOntoNewCharacters(benchmark::State& state)
{
    const bool prepared = state.range(0) != 0;
    PageScene scene(24, 2, Rgb{238, 232, 214}, Rgb{0, 0, 0}, benchFolder("wenlark-bench-new-characters"));
    std::vector<std::u16string> lines;
    for (char16_t next = u'\u4E00'; next < u'\u9FA0';) {
        std::u16string line = u"　　";
        for (int i = 0; i < 300 && next < u'\u9FA0'; ++i)
            line += next++;
        lines.push_back(std::move(line));
    }
    scene.state.Lines = lines;
    scene.state.LineCount = static_cast<int>(lines.size());
    scene.state.PageLine = 0;
    scene.paint();
    GlyphPrewarm prewarm(scene.glyphs, scene.measurer);
    for (auto _ : state) {
        if (prepared) {
            state.PauseTiming();
            prewarm.pageShown(scene.state, scene.page, 1.0);
            while (prewarm.busy())
                QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        scene.page.clear();
        (void)showNextPage(scene.state, scene.panel, scene.page, scene.window);
        QPainter painter(&scene.image);
        scene.page.replay(painter, scene.glyphs, scene.backgrounds);
    }
    // About the characters shown: under the 20896 of the book, no turn met one twice.
    state.counters["Shown"] = scene.state.DrawLine * 300 + scene.state.DrawChar;
}
BENCHMARK(BM_PageTurnOntoNewCharacters)->Arg(0)->Arg(1)->Iterations(12)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace wenlark::bench

namespace wenlark::bench {
namespace {

// The window's part in a style switch: each repaint runs the whole pass and
// draws it; the background cache scales a rebuilt background again, as the
// window's does.
class PaintingHost : public DocumentHost {
public:
    explicit PaintingHost(PageScene& scene) : m_scene(scene) {}
    void showTitle(const std::u16string&) override {}
    void repaint() override
    {
        if (!m_scene.state.PaintLocked)
            m_scene.paint();
    }
    void showBookmarkBar() override {}
    Status saveAllSettings() override { return saveSettings(m_scene.state, m_scene.panel); }
    void showBookList(const std::u16string&, std::u16string_view) override {}

private:
    PageScene& m_scene;
};

// The number boxes' handlers, which the style switch runs; the other
// controls' repaints are left out of these figures.
const std::initializer_list<PanelControl> kBoxes = {PanelControl::LabeledEditBrightness,
                                                    PanelControl::LabeledEditFontSize, PanelControl::EditLineSpac,
                                                    PanelControl::EditWordSpace};

// A digit key between two slots of different brightness, 1920 × 1200
// pictures and a 1920 × 1080 window, with 1000 books in the settings file:
// saving all settings, loading the other slot, preparing its background and
// painting the page. Goal 30 ms.
void BM_ChangeStyle(benchmark::State& state)
{
    const auto folder = benchFolder("wenlark-bench-style");
    std::filesystem::create_directories(folder / "Jpg");
    for (int slot = 1; slot <= 2; ++slot)
        std::ofstream(folder / "Jpg" / ("Style" + std::to_string(slot) + ".jpeg")) << "present";
    writeSettingsWithBooks(folder, "[Style]\r\nuse=1\r\n\r\n[Page]\r\nBrightness01=0\r\nBrightness02=3\r\n");
    PageScene scene(24, 2, Rgb{200, 190, 170}, Rgb{0, 0, 0}, folder);
    stylePictureStore(scene.state).replace(1, backgroundPicture(1920, 1200, 120));
    stylePictureStore(scene.state).replace(2, backgroundPicture(1920, 1200, 80));
    PaintingHost host(scene);
    const auto showError = [&state](const std::u16string&) { state.SkipWithError("a box refused its value"); };
    installPanelHandlers(scene.state, scene.panel, host, {.localHour = [] { return 12; }, .showError = showError},
                         kBoxes);
    scene.state.PaintLocked = true;
    loadSettings(scene.state, scene.panel);
    scene.state.RequestedStyle = 1;
    (void)changeStyle(scene.state, scene.panel, host, 12);

    int next = 2;
    for (auto _ : state) {
        scene.state.RequestedStyle = next;
        if (!changeStyle(scene.state, scene.panel, host, 12).ok()) {
            state.SkipWithError("the switch failed");
            break;
        }
        next = 3 - next;
    }
}
BENCHMARK(BM_ChangeStyle)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace wenlark::bench

namespace wenlark::bench {
namespace {

// The first paint of a 1920 x 1080 window: the pass, the glyphs drawn for the
// first time and the 1920 x 1200 background stretched to the window, all
// caches empty.
void BM_FirstPaint(benchmark::State& state)
{
    PageScene scene(24, 2, Rgb{238, 232, 214}, Rgb{0, 0, 0}, benchFolder("wenlark-bench-first-paint"));
    for (auto _ : state) {
        scene.glyphs.clear();
        scene.backgrounds.invalidate();
        scene.paint();
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);

// The background alone: a 1920 x 1200 working bitmap stretched to 1920 x 1080
// (made once per size and background), then its blit, the part of every paint.
void BM_StretchBackground(benchmark::State& state)
{
    const RgbPicture picture = backgroundPicture(1920, 1200, 60);
    QImage window(kWidth, kHeight, QImage::Format_RGB32);
    BackgroundCache backgrounds;
    for (auto _ : state) {
        backgrounds.invalidate();
        benchmark::DoNotOptimize(backgrounds.stretched(picture, window.size()).constBits());
    }
}
BENCHMARK(BM_StretchBackground)->Unit(benchmark::kMillisecond);

void BM_BlitBackground(benchmark::State& state)
{
    const RgbPicture picture = backgroundPicture(1920, 1200, 60);
    QImage window(kWidth, kHeight, QImage::Format_RGB32);
    BackgroundCache backgrounds;
    for (auto _ : state) {
        QPainter painter(&window);
        painter.drawImage(0, 0, backgrounds.stretched(picture, window.size()));
    }
}
BENCHMARK(BM_BlitBackground)->Unit(benchmark::kMillisecond);

// A digit key to a slot whose picture has not been decoded since start-up,
// with the program folder's own 1920 x 1200 pictures: saving, loading,
// decoding the picture, the brightness pass, the page painted with the
// background scaled to 1920 x 1080. The start-up before it is not timed.
void BM_ChangeStyleToUndecodedSlot(benchmark::State& state)
{
    const auto folder = benchFolder("wenlark-bench-undecoded");
    writeSettingsWithBooks(folder, "[Style]\r\nuse=1\r\n\r\n[Page]\r\nBrightness01=0\r\nBrightness02=3\r\n");
    PageScene scene(24, 2, Rgb{200, 190, 170}, Rgb{0, 0, 0}, folder);
    scene.state.AppDir = fromUtf8(WENLARK_PROGRAM_DIR "/"); // the pictures; settings stay in `folder`
    PaintingHost host(scene);
    const auto showError = [&state](const std::u16string&) { state.SkipWithError("a box refused its value"); };
    installPanelHandlers(scene.state, scene.panel, host, {.localHour = [] { return 12; }, .showError = showError},
                         kBoxes);

    for (auto _ : state) {
        state.PauseTiming();
        scene.state.PaintLocked = true;
        (void)loadStylePictures(scene.state);
        loadSettings(scene.state, scene.panel);
        scene.state.RequestedStyle = 1;
        const bool started = changeStyle(scene.state, scene.panel, host, 12).ok();
        scene.state.RequestedStyle = 2;
        state.ResumeTiming();
        if (!started || !changeStyle(scene.state, scene.panel, host, 12).ok()) {
            state.SkipWithError("the switch failed");
            break;
        }
    }
}
BENCHMARK(BM_ChangeStyleToUndecodedSlot)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace wenlark::bench
