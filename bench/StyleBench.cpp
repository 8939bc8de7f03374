#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchPictures.h"
#include "NullHost.h"
#include "base/Utf.h"
#include "document/ReadingState.h"
#include "settings/PanelState.h"
#include "style/BackgroundBrightness.h"
#include "style/StylePictures.h"

namespace {

namespace fs = std::filesystem;

// A program folder whose slot 1 file exists: the rebuild only tests for it.
class PictureFolder {
public:
    PictureFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "wenlark-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_root = pattern;
        fs::create_directory(m_root / "Jpg");
        std::ofstream(m_root / "Jpg" / "Style1.jpeg") << "picture";
    }
    ~PictureFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    std::u16string appDir() const { return wenlark::fromPath(m_root) + u"/"; }

private:
    fs::path m_root;
};

// prepareBackground on a 1920 x 1200 picture already decoded, at step 3: the
// brightness pass from the picture into the working bitmap, the sampled mean
// and the colours. Runs on every style
// switch and every brightness step; goal 10 ms.
void BM_PrepareBackground(benchmark::State& bench)
{
    PictureFolder folder;
    wenlark::ReadingState state;
    state.AppDir = folder.appDir();
    state.StyleIndex = 1;
    wenlark::stylePictureStore(state).replace(1, wenlark::bench::backgroundPicture(1920, 1200, 40));
    wenlark::PanelState panel;
    panel.setText(wenlark::PanelControl::LabeledEditBrightness, u"3");
    wenlark::bench::NullHost host;

    for (auto _ : bench) {
        const wenlark::Status status = wenlark::prepareBackground(state, panel, host, 12);
        if (!status.ok()) {
            bench.SkipWithError("the rebuild failed");
            break;
        }
        benchmark::DoNotOptimize(state.StyleBitmaps[1].pixels.data());
    }
    bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * 1920 * 1200 * 3);
}
BENCHMARK(BM_PrepareBackground)->Unit(benchmark::kMillisecond);

} // namespace
