#include <algorithm>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "JpegFixtures.h"
#include "document/RecordingHost.h"
#include "style/BackgroundBrightness.h"
#include "style/PictureStore.h"
#include "style/StylePictures.h"

namespace wenlark {
namespace {

using test::ProgramFolder;
using test::solidPicture;

TEST(BackgroundBrightness, AmountsPerStep)
{
    const int amounts[] = {9, 16, 25, 36, 49, 64, 81, 100, 121, 144};
    EXPECT_EQ(brightnessAmount(0), 0);
    for (int step = 1; step <= 10; ++step) {
        EXPECT_EQ(brightnessAmount(step), amounts[step - 1]) << step;
        EXPECT_EQ(brightnessAmount(-step), -amounts[step - 1]) << -step;
    }
}

TEST(BackgroundBrightness, PassAddsAndCapsEveryComponent)
{
    struct Case {
        int step;
        uint8_t before;
        uint8_t after;
    };
    // clang-format off
    const Case cases[] = {
        {.step = 10, .before = 200, .after = 255}, // capped at 255, not wrapped to 88
        {.step = 10, .before = 100, .after = 244}, {.step = 10, .before = 111, .after = 255}, // exactly 255
        {.step = -10, .before = 100, .after = 0}, // floored at 0, not wrapped
        {.step = -10, .before = 200, .after = 56}, {.step = 3, .before = 0, .after = 25},
        {.step = -3, .before = 30, .after = 5},    {.step = -1, .before = 9, .after = 0},
        {.step = 0, .before = 77, .after = 77}, // brightness 0 leaves the picture as decoded
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Odd sides so that the last component of the last row is checked too.
        const RgbPicture picture = solidPicture(7, 5, {c.before, c.before, c.before});
        // The bitmap a larger earlier picture left: its buffer must be cut to size.
        RgbPicture bitmap = solidPicture(9, 9, {1, 2, 3});
        applyBrightness(picture, c.step, bitmap);
        EXPECT_EQ(bitmap.width, 7);
        EXPECT_EQ(bitmap.height, 5);
        EXPECT_TRUE(test::allPixelsNear(bitmap, {c.after, c.after, c.after}, 0));
        EXPECT_TRUE(test::allPixelsNear(picture, {c.before, c.before, c.before}, 0)); // the source stays
    }
}

TEST(BackgroundBrightness, MeanSamplesEveryThirdPixelOfEveryThirdRow)
{
    // 7 x 7: sampled are columns and rows 0, 3 and 6 (nine pixels). They are
    // (30, 60, 90); every other pixel is white, which any other sampling would see.
    RgbPicture picture = solidPicture(7, 7, {255, 255, 255});
    for (int y = 0; y < 7; y += 3)
        for (int x = 0; x < 7; x += 3) {
            uint8_t* pixel = &picture.pixels[(static_cast<size_t>(y) * 7 + x) * 3];
            pixel[0] = 30;
            pixel[1] = 60;
            pixel[2] = 90;
        }
    EXPECT_EQ(backgroundColour(picture), (Rgb{38, 68, 98}));

    // The sums are divided by the count and truncated: (0 + 0 + 0 + 3) / 4 is 0, not 1.
    RgbPicture four = solidPicture(4, 4, {0, 0, 0});
    four.pixels[45] = 3; // red of pixel (3, 3)
    EXPECT_EQ(backgroundColour(four).red, 8);
}

TEST(BackgroundBrightness, MeanAndMutedColoursOfPlainPictures)
{
    struct Case {
        const char* what;
        Rgb picture;
        Rgb mean;
        Rgb muted;
    };
    // clang-format off
    const Case cases[] = {
        {.what = "black", .picture = {0, 0, 0}, .mean = {8, 8, 8}, .muted = {38, 38, 38}},
        // 255 + 8 is capped at 255.
        {.what = "white", .picture = {255, 255, 255}, .mean = {255, 255, 255}, .muted = {223, 223, 223}},
        {.what = "near white", .picture = {250, 100, 247}, .mean = {255, 108, 255}, .muted = {223, 113, 223}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rgb mean = backgroundColour(solidPicture(10, 10, c.picture));
        EXPECT_EQ(mean, c.mean);
        EXPECT_EQ(mutedColour(mean), c.muted);
    }
}

TEST(BackgroundBrightness, TextTargetByLightnessHourAndSoftLight)
{
    struct Case {
        int mutedLuma;
        Contrast contrast;
        int hour;
        int target;
    };
    // clang-format off
    const Case cases[] = {
        // The all-black background: muted Luma 38.
        {.mutedLuma = 38, .contrast = Contrast::Normal, .hour = 12, .target = 192},
        {.mutedLuma = 38, .contrast = Contrast::Normal, .hour = 0, .target = 153},
        {.mutedLuma = 38, .contrast = Contrast::Soft, .hour = 12, .target = 154},
        {.mutedLuma = 38, .contrast = Contrast::Soft, .hour = 0, .target = 122},
        // 9 to 15 o'clock share the strongest factor; 8 and 16 are one fortieth lower.
        {.mutedLuma = 38, .contrast = Contrast::Normal, .hour = 9, .target = 192},
        {.mutedLuma = 38, .contrast = Contrast::Normal, .hour = 15, .target = 192},
        {.mutedLuma = 38, .contrast = Contrast::Normal, .hour = 8, .target = 188},
        {.mutedLuma = 38, .contrast = Contrast::Normal, .hour = 16, .target = 188},
        {.mutedLuma = 38, .contrast = Contrast::Normal, .hour = 23, .target = 157},
        // 127 is still dark, and its target goes past 255; 128 is light.
        {.mutedLuma = 127, .contrast = Contrast::Normal, .hour = 12, .target = 436},
        {.mutedLuma = 128, .contrast = Contrast::Normal, .hour = 12, .target = 0},
        {.mutedLuma = 223, .contrast = Contrast::Soft, .hour = 3, .target = 0},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(textColourTarget(c.mutedLuma, c.contrast, c.hour), c.target)
            << c.mutedLuma << " at " << c.hour << (c.contrast == Contrast::Soft ? " soft" : "");
}

TEST(BackgroundBrightness, TextColourMovesByTheLumaDifference)
{
    struct Case {
        const char* what;
        Rgb before;
        int target;
        Rgb after;
    };
    // clang-format off
    const Case cases[] = {
        {.what = "black at noon", .before = {0, 0, 0}, .target = 192, .after = {192, 192, 192}},
        // Blue is held at 255, so pure blue reaches 200 only over three runs.
        {.what = "blue, run 1", .before = {0, 0, 255}, .target = 200, .after = {172, 172, 255}},
        {.what = "blue, run 2", .before = {172, 172, 255}, .target = 200, .after = {191, 191, 255}},
        {.what = "blue, run 3", .before = {191, 191, 255}, .target = 200, .after = {193, 193, 255}},
        {.what = "blue, settled", .before = {193, 193, 255}, .target = 200, .after = {193, 193, 255}},
        // Within 1 of the target nothing moves; 2 away it does.
        {.what = "one above", .before = {100, 100, 100}, .target = 101, .after = {100, 100, 100}},
        {.what = "one below", .before = {100, 100, 100}, .target = 99, .after = {100, 100, 100}},
        {.what = "two below", .before = {100, 100, 100}, .target = 98, .after = {98, 98, 98}},
        {.what = "light background", .before = {40, 200, 90}, .target = 0, .after = {0, 60, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(adaptTextColour(c.before, c.target), c.after);
    }
}

TEST(BackgroundBrightness, TileOrStretchBySize)
{
    struct Case {
        int width;
        int height;
        int stored;
        int flag;
    };
    // clang-format off
    const Case cases[] = {
        {.width = 599, .height = 1000, .stored = 0, .flag = 1}, // narrow: tiled
        {.width = 1000, .height = 399, .stored = 0, .flag = 1}, // low: tiled
        {.width = 601, .height = 401, .stored = 1, .flag = 0},  // large: stretched
        // Exactly 600 wide or 400 high matches neither rule: the stored flag stays.
        {.width = 600, .height = 400, .stored = 0, .flag = 0},
        {.width = 600, .height = 400, .stored = 1, .flag = 1},
        {.width = 600, .height = 900, .stored = 1, .flag = 1},
        {.width = 900, .height = 400, .stored = 0, .flag = 0},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(tileFlagFor(c.width, c.height, c.stored), c.flag) << c.width << " x " << c.height;
}

TEST(BackgroundBrightness, LumaOfPlainColours)
{
    EXPECT_EQ(luma({0, 0, 255}), 28);  // 28.05
    EXPECT_EQ(luma({38, 38, 38}), 38); // the weights add up to 1
    EXPECT_EQ(luma({172, 172, 255}), 181);
    EXPECT_EQ(luma({255, 255, 255}), 255);
}

// A program folder whose current slot 2 holds an in-memory picture.
struct BrightnessRun {
    ProgramFolder program;
    ReadingState state;
    PanelState panel;
    test::RecordingHost host;

    explicit BrightnessRun(const RgbPicture& picture, const std::u16string& boxText = u"0")
    {
        state.AppDir = program.appDir();
        state.StyleIndex = 2;
        stylePictureStore(state).replace(2, picture);
        state.StyleBitmaps[2] = picture;
        panel.setText(PanelControl::LabeledEditBrightness, boxText);
    }
};

TEST(BackgroundBrightness, RunRebuildsTheBackgroundAndItsColours)
{
    BrightnessRun run(solidPicture(10, 10, {0, 0, 0}));
    const Status status = prepareBackground(run.state, run.panel, run.host, 12);
    ASSERT_TRUE(status.ok()) << toUtf8(status.message());

    EXPECT_EQ(run.state.BackgroundPath, run.program.appDir() + u"Jpg/Style2.jpeg");
    EXPECT_EQ(run.state.BackColour, (Rgb{8, 8, 8}));
    EXPECT_EQ(run.state.MutedColour, (Rgb{38, 38, 38}));
    EXPECT_EQ(run.state.TextColour, (Rgb{192, 192, 192}));
    EXPECT_EQ(run.state.StyleTiled[2], 1); // 10 x 10 is tiled
    EXPECT_FALSE(run.state.PaintLocked);
    EXPECT_EQ(run.host.calls, std::vector<std::string>{"repaint"});
}

TEST(BackgroundBrightness, StepsStartFromTheUnalteredPictureEachRun)
{
    BrightnessRun run(solidPicture(4, 4, {100, 100, 100}), u"3");
    run.state.StyleBitmaps[2] = solidPicture(4, 4, {1, 2, 3}); // what an earlier run left
    ASSERT_TRUE(prepareBackground(run.state, run.panel, run.host, 12).ok());
    ASSERT_TRUE(prepareBackground(run.state, run.panel, run.host, 12).ok());
    EXPECT_EQ(run.state.Brightness, 3);
    EXPECT_TRUE(test::allPixelsNear(run.state.StyleBitmaps[2], {125, 125, 125}, 0));
    EXPECT_TRUE(test::allPixelsNear(*stylePictureStore(run.state).unaltered(2), {100, 100, 100}, 0));
    // The mean is taken after the brightness pass.
    EXPECT_EQ(run.state.BackColour.red, 133);
}

// A program folder whose current slot 2 shows its own picture file.
struct FileRun {
    ProgramFolder program;
    ReadingState state;
    PanelState panel;
    test::RecordingHost host;

    FileRun()
    {
        state.AppDir = program.appDir();
        state.StyleIndex = 2;
    }
    // Slot 2's colour three steps brighter (+25 a component, held to 255).
    static Rgb brightened()
    {
        const Rgb plain = ProgramFolder::slotColour(2);
        const auto brighter = [](int component) { return std::min(component + 25, 255); };
        return {brighter(plain.red), brighter(plain.green), brighter(plain.blue)};
    }
};

// At no brightness the working bitmap is the slot's picture itself: the
// decoded pixels are in memory once, and a later step still starts from them.
TEST(BackgroundBrightness, AtNoBrightnessThePictureIsHeldOnceAsTheWorkingBitmap)
{
    FileRun run;
    ReadingState& state = run.state;
    const Rgb plain = ProgramFolder::slotColour(2);
    const Rgb brightened = FileRun::brightened();
    const PictureStore& store = stylePictureStore(state);

    struct Step {
        const char16_t* box;
        Rgb bitmap;
        bool pictureAlsoHeld;
    };
    for (const Step& step : {Step{u"0", plain, false}, Step{u"3", brightened, true}, Step{u"0", plain, false},
                             Step{u"0", plain, false}, Step{u"-3", Rgb{0, 0, 0}, true}}) { // 20 - 25 stops at 0
        SCOPED_TRACE(toUtf8(step.box));
        run.panel.setText(PanelControl::LabeledEditBrightness, step.box);
        ASSERT_TRUE(prepareBackground(state, run.panel, run.host, 12).ok());
        const RgbPicture& bitmap = state.StyleBitmaps[2];
        EXPECT_TRUE(test::allPixelsNear(bitmap, step.bitmap));
        EXPECT_EQ(store.pictureBytesHeld(), step.pictureAlsoHeld ? bitmap.pixels.size() : 0u);
    }
}

// A start that found its stretched background has the picture without
// pixels, and its colour from the last start: it is decoded by the first
// brightness step, and from then on the colours come from the pixels.
TEST(BackgroundBrightness, APictureStillToDecodeIsDecodedOnlyForABrightnessStep)
{
    FileRun run;
    ReadingState& state = run.state;
    constexpr Rgb kKnownColour{10, 20, 30}; // unlike the pixels' mean, to tell where the colour came from
    DecodedPicture ahead = readPictureAhead(2, stylePicturePath(state.AppDir, 2));
    deferDecoding(ahead, 16, 8, kKnownColour);
    stylePictureStore(state).offer(std::move(ahead));

    struct Step {
        const char16_t* box;
        std::optional<Rgb> pixels; // none: no pixels yet
    };
    for (const Step& step :
         {Step{u"0", std::nullopt}, Step{u"3", FileRun::brightened()}, Step{u"0", ProgramFolder::slotColour(2)}}) {
        SCOPED_TRACE(toUtf8(step.box));
        run.panel.setText(PanelControl::LabeledEditBrightness, step.box);
        ASSERT_TRUE(prepareBackground(state, run.panel, run.host, 12).ok());
        const RgbPicture& bitmap = state.StyleBitmaps[2];
        EXPECT_EQ(bitmap.width, 16);
        EXPECT_EQ(bitmap.hasPixels(), step.pixels.has_value());
        if (step.pixels)
            EXPECT_TRUE(test::allPixelsNear(bitmap, *step.pixels));
        EXPECT_EQ(state.BackColour, step.pixels ? backgroundColour(bitmap) : kKnownColour);
        EXPECT_EQ(state.MutedColour, mutedColour(state.BackColour));
    }
}

TEST(BackgroundBrightness, FailuresChangeNothingAndReleaseTheLock)
{
    struct Case {
        const char* what;
        bool removeFile;
        std::u16string boxText;
        std::u16string message; // after the app folder
    };
    // clang-format off
    const Case cases[] = {
        {.what = "picture file gone",
         .removeFile = true,
         .boxText = u"5",
         .message = u"Jpg/Style2.jpeg 不存在!"},
        // The user emptied the box, then something ran the rebuild.
        {.what = "empty box",
         .removeFile = false,
         .boxText = u"",
         .message = u"'' is not a valid integer value."},
        {.what = "not a number",
         .removeFile = false,
         .boxText = u"5x",
         .message = u"'5x' is not a valid integer value."},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrightnessRun run(solidPicture(700, 500, {0, 0, 0}), c.boxText);
        if (c.removeFile)
            std::filesystem::remove(run.program.pictures() / "Style2.jpeg");
        const RgbPicture oldBitmap = solidPicture(3, 3, {9, 9, 9});
        run.state.StyleBitmaps[2] = oldBitmap;
        run.state.BackColour.red = 50;
        run.state.TextColour.green = 60;
        run.state.StyleTiled[2] = 1;
        run.state.Brightness = -4;

        const Status status = prepareBackground(run.state, run.panel, run.host, 12);
        ASSERT_FALSE(status.ok());
        const std::u16string expected = c.removeFile ? run.program.appDir() + c.message : c.message;
        EXPECT_EQ(toUtf8(status.message()), toUtf8(expected));
        EXPECT_FALSE(run.state.PaintLocked);
        EXPECT_EQ(run.state.StyleBitmaps[2].pixels, oldBitmap.pixels);
        EXPECT_EQ(run.state.BackColour.red, 50);
        EXPECT_EQ(run.state.TextColour.green, 60);
        EXPECT_EQ(run.state.StyleTiled[2], 1);
        EXPECT_EQ(run.state.Brightness, -4);
        EXPECT_TRUE(run.host.calls.empty());
    }
}

} // namespace
} // namespace wenlark
