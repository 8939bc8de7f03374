// The style pictures at start-up, with the program folder's own generated
// pictures (nine of them 1920 x 1200): the loading step and the current
// slot's background, which is what start-up pays before its first paint.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "NullHost.h"
#include "base/Utf.h"
#include "document/ReadingState.h"
#include "settings/PanelState.h"
#include "style/BackgroundBrightness.h"
#include "style/BackgroundSnapshot.h"
#include "style/Jpeg.h"
#include "style/PictureStore.h"
#include "style/StylePictures.h"

namespace wenlark::bench {
namespace {

std::filesystem::path settingsFolder()
{
    const auto folder = std::filesystem::temp_directory_path() / "wenlark-bench-pictures";
    std::filesystem::create_directories(folder);
    return folder;
}

// loadStylePictures, then slot 1 made current at brightness 2, as start-up
// does through changeStyle.
void BM_LoadStylePictures(benchmark::State& bench)
{
    const auto folder = settingsFolder();
    PanelState panel;
    panel.setText(PanelControl::LabeledEditBrightness, u"2");
    NullHost host;
    for (auto _ : bench) {
        ReadingState state;
        state.AppDir = fromUtf8(WENLARK_PROGRAM_DIR "/");
        state.Settings = IniFile(fromPath(folder / "Wenlark.ini"));
        state.StyleIndex = 1;
        (void)loadStylePictures(state);
        if (!prepareBackground(state, panel, host, 12).ok()) {
            bench.SkipWithError("slot 1 could not be prepared");
            break;
        }
        benchmark::DoNotOptimize(state.StyleBitmaps[1].pixels.data());
    }
}
BENCHMARK(BM_LoadStylePictures)->Unit(benchmark::kMillisecond);

// One 1920 x 1200 slot picture decoded at full size: what a switch to a slot
// whose picture is not held adds.
void BM_DecodeStylePicture(benchmark::State& bench)
{
    const std::u16string path = stylePicturePath(fromUtf8(WENLARK_PROGRAM_DIR "/"), 1);
    for (auto _ : bench) {
        RgbPicture picture;
        if (!decodeJpegFile(path, picture).ok()) {
            bench.SkipWithError("the picture did not decode");
            break;
        }
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}
BENCHMARK(BM_DecodeStylePicture)->Unit(benchmark::kMillisecond);

// The worker's share of start-up: the settings file read for the current
// slot, its picture read and decoded, off the thread that shows the window.
void BM_DecodeCurrentStylePictureAhead(benchmark::State& bench)
{
    const std::u16string appDir = fromUtf8(WENLARK_PROGRAM_DIR "/");
    for (auto _ : bench) {
        DecodedPicture ahead = decodeCurrentStylePicture(appDir);
        if (!ahead.usable) {
            bench.SkipWithError("the current picture did not decode");
            break;
        }
        benchmark::DoNotOptimize(ahead.picture.pixels.data());
    }
}
BENCHMARK(BM_DecodeCurrentStylePictureAhead)->Unit(benchmark::kMillisecond);

// The worker's share when the last start saved the background it stretched
// (an 800 x 600 window): the settings file and the picture read, the saved
// image read and checked against them; nothing decoded (against
// BM_DecodeCurrentStylePictureAhead).
void BM_ReadCurrentStylePictureWithSnapshot(benchmark::State& bench)
{
    const std::u16string appDir = fromUtf8(WENLARK_PROGRAM_DIR "/");
    const std::string maker = "bench maker";
    const std::u16string snapshotPath = fromPath(settingsFolder() / "background");
    DecodedPicture first = decodeCurrentStylePicture(appDir);
    const SnapshotShape shape{800, 556, 1000, 800, 556};
    const std::string pixels(static_cast<std::size_t>(shape.deviceWidth) * shape.deviceHeight * 4, '\x40');
    if (!first.usable ||
        !writeBackgroundSnapshot(snapshotPath, first.bytes, maker,
                                 {first.picture.width, first.picture.height, backgroundColour(first.picture)}, shape,
                                 pixels)
             .ok()) {
        bench.SkipWithError("no picture, or the snapshot was not written");
        return;
    }
    for (auto _ : bench) {
        DecodedPicture ahead = readCurrentStylePicture(appDir);
        std::optional<BackgroundSnapshot> saved = readBackgroundSnapshot(snapshotPath, ahead.bytes, maker);
        if (!saved) {
            bench.SkipWithError("the snapshot was not taken");
            break;
        }
        deferDecoding(ahead, saved->picture.width, saved->picture.height, saved->picture.colour);
        benchmark::DoNotOptimize(saved->pixels.data());
    }
}
BENCHMARK(BM_ReadCurrentStylePictureWithSnapshot)->Unit(benchmark::kMillisecond);

// What the window still pays for the picture when the worker's is ready: the
// file read again and compared, the decoded picture taken over (against
// BM_DecodeStylePicture without it).
void BM_MakeCurrentWithPictureAhead(benchmark::State& bench)
{
    const std::u16string path = stylePicturePath(fromUtf8(WENLARK_PROGRAM_DIR "/"), 1);
    const DecodedPicture ahead = decodePictureAhead(1, path);
    if (!ahead.usable) {
        bench.SkipWithError("the picture did not decode");
        return;
    }
    for (auto _ : bench) {
        bench.PauseTiming();
        PictureStore store;
        store.offer(ahead);
        bench.ResumeTiming();
        const PictureStore::Current current = store.makeCurrent(1, path);
        benchmark::DoNotOptimize(current.picture);
        bench.PauseTiming();
        store = PictureStore(); // its pictures freed outside the timing
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_MakeCurrentWithPictureAhead)->Unit(benchmark::kMillisecond);

// The twelve thumbnails of the style tab, each decoded at the smallest scale
// that still covers 66 pixels.
void BM_DecodeStyleThumbnails(benchmark::State& bench)
{
    const std::u16string appDir = fromUtf8(WENLARK_PROGRAM_DIR "/");
    for (auto _ : bench) {
        for (int slot = 1; slot <= 12; ++slot) {
            RgbPicture picture;
            if (!decodeJpegThumbnail(stylePicturePath(appDir, slot), 66, picture).ok()) {
                bench.SkipWithError("a thumbnail did not decode");
                return;
            }
            benchmark::DoNotOptimize(picture.pixels.data());
        }
    }
}
BENCHMARK(BM_DecodeStyleThumbnails)->Unit(benchmark::kMillisecond);

// What keeping the twelve files' compressed bytes instead of their names
// would add to start-up: reading them all.
void BM_ReadStylePictureBytes(benchmark::State& bench)
{
    const std::u16string appDir = fromUtf8(WENLARK_PROGRAM_DIR "/");
    size_t total = 0;
    for (auto _ : bench) {
        total = 0;
        for (int slot = 1; slot <= 12; ++slot) {
            std::string bytes;
            if (!readFileBytes(stylePicturePath(appDir, slot), bytes).ok()) {
                bench.SkipWithError("a picture could not be read");
                return;
            }
            total += bytes.size();
        }
    }
    bench.counters["KiB"] = static_cast<double>(total) / 1024.0;
}
BENCHMARK(BM_ReadStylePictureBytes)->Unit(benchmark::kMillisecond);

// The same in a fresh process: its peak resident size, at the brightness
// step given (at 0 the working bitmap is the picture itself).
void BM_LoadStylePicturesPeakMemory(benchmark::State& bench)
{
    const std::string probe = WENLARK_PICTURE_PROBE;
    const std::string appDir = WENLARK_PROGRAM_DIR "/";
    const std::string output = (settingsFolder() / "peak.txt").string();
    const std::string brightness = std::to_string(bench.range(0));
    long peakKiB = 0;
    for (auto _ : bench) {
        std::remove(output.c_str());
        const char* argv[] = {probe.c_str(), appDir.c_str(), output.c_str(), brightness.c_str(), nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, probe.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            bench.SkipWithError("could not start the picture probe");
            return;
        }
        int status = 0;
        waitpid(child, &status, 0);
        std::ifstream(output) >> peakKiB;
        if (peakKiB <= 0)
            bench.SkipWithError("the picture probe reported nothing");
    }
    bench.counters["PeakRssMiB"] = static_cast<double>(peakKiB) / 1024.0;
}
BENCHMARK(BM_LoadStylePicturesPeakMemory)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace wenlark::bench
