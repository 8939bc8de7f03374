// Draws the background pictures of the program folder: Jpg/Style1.jpeg …
// Jpg/Style12.jpeg, one per style slot, and a few more Jpg/*.jpg that the
// user can pick instead. Everything is seeded, so every build draws the same
// pictures.
//
//   make_backgrounds OUTDIR NAME…    draw the pictures into OUTDIR; the names
//                                    must be exactly those of the plan below
//   make_backgrounds --check OUTDIR  read them back and check size, brightness
//                                    class and seams

#include "backgrounds/Jpeg.h"
#include "backgrounds/Textures.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace wenlark::backgrounds;

namespace {

// The program treats a background by its mean luma: light ones get plain dark
// text, dark ones light text, and the middle ones a shadow or outline behind
// every character. It measures the mean with 8 added to each component, so a
// picture must sit far enough inside its class that the program, too, puts it
// there, with a little room left for the sampling.
enum class LumaClass { Light, Middle, Dark };

// Class borders for the luma measured here; the program's measure is 8 higher.
constexpr double kLightAbove = 215.0;
constexpr double kDarkBelow = 40.0;
constexpr double kProgramOffset = 8.0;
// Least room, in luma levels, that marginOf must report.
constexpr double kMargin = 3.0;

struct Background {
    const char* file;
    int width;
    int height;
    LumaClass expected;
    // The captureless lambdas in plan() convert to this plain function pointer.
    Picture (*draw)(int width, int height);
};

// Large enough for check's minimum of 1600 × 1000 for pictures that are not tiles.
constexpr int kWide = 1920;
constexpr int kHigh = 1200;

// clang-format off
const PaperLook kRicePaper{.base = {244, 238, 225}, .tint = {1.0f, 0.96f, 0.86f}, .mottle = 4.0f,
                           .cloud = 2.5f, .fibresPerMegapixel = 700, .fibreStrength = 5.0f,
                           .fibreLength = 70.0f, .grain = 1.8f, .vignette = 0.05f, .seed = 101};

const PaperLook kParchment{.base = {242, 229, 200}, .tint = {0.9f, 1.0f, 1.35f}, .mottle = 8.0f,
                           .cloud = 3.0f, .fibresPerMegapixel = 150, .fibreStrength = 3.0f,
                           .fibreLength = 40.0f, .stains = 7.0f, .grain = 2.2f, .vignette = 0.09f,
                           .seed = 201};

const StreakLook kBamboo{.base = {227, 237, 215}, .tint = {1.0f, 0.9f, 1.1f}, .streaks = 3.5f,
                         .mottle = 4.0f, .fibresPerMegapixel = 500, .fibreStrength = 3.5f, .grain = 1.6f,
                         .vignette = 0.05f, .seed = 301};

const GlazeLook kCeladon{.base = {178, 200, 186}, .pool = {150, 180, 170}, .crackle = 7.0f,
                         .cellsAcross = 16, .grain = 1.3f, .vignette = 0.07f, .seed = 401};

// threadWidth 4 divides Style5's 256 × 256, as cloth asserts.
const ClothLook kLinen{.base = {233, 227, 212}, .weave = Weave::Plain, .threadWidth = 4, .relief = 7.0f,
                       .threadVariation = 3.0f, .mottle = 2.5f, .grain = 1.2f, .seed = 501};

const WashLook kInkWash{.paper = {142, 142, 140}, .ink = {70, 72, 76}, .inkAmount = 0.3f, .grain = 1.6f,
                        .vignette = 0.08f, .seed = 601};

const WoodLook kWood{.base = {156, 116, 80}, .late = {112, 78, 50}, .ringSpacing = 48.0f, .streaks = 5.0f,
                     .grain = 1.6f, .vignette = 0.09f, .seed = 701};

const StoneLook kSandstone{.light = {192, 169, 136}, .dark = {176, 150, 117}, .strata = 4, .mottle = 6.0f,
                           .specks = 0.004f, .grain = 2.5f, .seed = 801};

const SkyLook kDusk{.top = {58, 50, 92}, .bottom = {96, 64, 90}, .clouds = 7.0f, .cloudStretch = 2.6f,
                    .grain = 1.4f, .vignette = 0.14f, .seed = 901};

const SkyLook kNightBlue{.top = {12, 20, 40}, .bottom = {20, 30, 54}, .clouds = 4.0f, .cloudStretch = 1.4f,
                         .grain = 1.1f, .vignette = 0.16f, .seed = 1001};

const PaperLook kInkBlack{.base = {15, 14, 13}, .tint = {1.0f, 1.0f, 1.0f}, .mottle = 2.2f, .cloud = 1.0f,
                          .fibresPerMegapixel = 250, .fibreStrength = 1.6f, .fibreLength = 60.0f,
                          .grain = 0.9f, .vignette = 0.12f, .seed = 1101};

// Twill needs a square picture, and 6 divides Style12's 240 × 240.
const ClothLook kIndigoTwill{.base = {22, 28, 43}, .weave = Weave::Twill, .threadWidth = 6, .relief = 5.0f,
                             .threadVariation = 2.0f, .mottle = 1.5f, .grain = 0.9f, .seed = 1201};

const PaperLook kXuan{.base = {246, 245, 239}, .tint = {1.0f, 1.0f, 0.95f}, .mottle = 3.0f, .cloud = 2.0f,
                      .fibresPerMegapixel = 1400, .fibreStrength = 5.5f, .fibreLength = 110.0f, .grain = 1.5f,
                      .vignette = 0.04f, .seed = 1301};

const GlazeLook kDeepCeladon{.base = {142, 170, 154}, .pool = {112, 146, 134}, .crackle = 9.0f,
                             .cellsAcross = 11, .grain = 1.3f, .vignette = 0.09f, .seed = 1401};

const SkyLook kNightSky{.top = {6, 10, 26}, .bottom = {18, 26, 50}, .clouds = 5.0f, .cloudStretch = 1.8f,
                        .stars = 900, .grain = 1.0f, .vignette = 0.14f, .seed = 1501};

const WoodLook kWalnut{.base = {104, 74, 52}, .late = {66, 44, 30}, .ringSpacing = 36.0f, .streaks = 4.0f,
                       .grain = 1.4f, .vignette = 0.1f, .seed = 1601};

// threadWidth 6 divides 麻布.jpg's 192 × 192.
const ClothLook kHemp{.base = {206, 195, 170}, .weave = Weave::Plain, .threadWidth = 6, .relief = 9.0f,
                      .threadVariation = 4.0f, .mottle = 3.0f, .grain = 1.5f, .seed = 1701};
// clang-format on

const std::vector<Background>& plan()
{
    // Order matters: generate demands the names in exactly this order, and check reports in it.
    // This is built on the first call, which generate makes before its workers start.
    static const std::vector<Background> pictures{
        {"Style1.jpeg", kWide, kHigh, LumaClass::Light, [](int w, int h) { return paper(w, h, kRicePaper); }},
        {"Style2.jpeg", kWide, kHigh, LumaClass::Light, [](int w, int h) { return paper(w, h, kParchment); }},
        {"Style3.jpeg", kWide, kHigh, LumaClass::Light, [](int w, int h) { return streakedPaper(w, h, kBamboo); }},
        {"Style4.jpeg", kWide, kHigh, LumaClass::Middle, [](int w, int h) { return glaze(w, h, kCeladon); }},
        {"Style5.jpeg", 256, 256, LumaClass::Light, [](int w, int h) { return cloth(w, h, kLinen); }},
        {"Style6.jpeg", kWide, kHigh, LumaClass::Middle, [](int w, int h) { return inkWash(w, h, kInkWash); }},
        {"Style7.jpeg", kWide, kHigh, LumaClass::Middle, [](int w, int h) { return wood(w, h, kWood); }},
        {"Style8.jpeg", 600, 400, LumaClass::Middle, [](int w, int h) { return sandstone(w, h, kSandstone); }},
        {"Style9.jpeg", kWide, kHigh, LumaClass::Middle, [](int w, int h) { return sky(w, h, kDusk); }},
        {"Style10.jpeg", kWide, kHigh, LumaClass::Dark, [](int w, int h) { return sky(w, h, kNightBlue); }},
        {"Style11.jpeg", kWide, kHigh, LumaClass::Dark, [](int w, int h) { return paper(w, h, kInkBlack); }},
        {"Style12.jpeg", 240, 240, LumaClass::Dark, [](int w, int h) { return cloth(w, h, kIndigoTwill); }},
        {"宣纸.jpg", kWide, kHigh, LumaClass::Light, [](int w, int h) { return paper(w, h, kXuan); }},
        {"青瓷.jpg", kWide, kHigh, LumaClass::Middle, [](int w, int h) { return glaze(w, h, kDeepCeladon); }},
        {"夜空.jpg", kWide, kHigh, LumaClass::Dark, [](int w, int h) { return sky(w, h, kNightSky); }},
        {"木纹.jpg", kWide, kHigh, LumaClass::Middle, [](int w, int h) { return wood(w, h, kWalnut); }},
        {"麻布.jpg", 192, 192, LumaClass::Middle, [](int w, int h) { return cloth(w, h, kHemp); }},
    };
    return pictures;
}

constexpr int kQuality = 90;

const char* className(LumaClass c)
{
    switch (c) {
    case LumaClass::Light: return "light";
    case LumaClass::Middle: return "middle";
    case LumaClass::Dark: return "dark";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

double lumaOf(const uint8_t* p)
{
    // The weights sum to 1, so adding 8 to every component adds exactly 8 here, which
    // kProgramOffset relies on.
    return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
}

double meanLuma(const RgbImage& image)
{
    double sum = 0.0;
    const size_t count = static_cast<size_t>(image.width) * image.height;
    for (size_t i = 0; i < count; ++i)
        sum += lumaOf(&image.rgb[3 * i]);
    return sum / static_cast<double>(count);
}

LumaClass classOf(double luma)
{
    // The comparisons are strict, so a mean of exactly 215 or 40 counts as middle.
    if (luma > kLightAbove)
        return LumaClass::Light;
    if (luma < kDarkBelow)
        return LumaClass::Dark;
    return LumaClass::Middle;
}

// How far the mean luma lies inside its class, both as measured here and as
// the program measures it.
double marginOf(double luma)
{
    // Each border is taken on the side that the program's +8 makes tighter. A dark mean of 30 has
    // 40 - 8 - 30 = 2, under kMargin. A light mean needs only its own distance above 215, and a
    // middle one needs room above 40 and below 215 - 8.
    switch (classOf(luma)) {
    case LumaClass::Light: return luma - kLightAbove;
    case LumaClass::Middle: return std::min(luma - kDarkBelow, kLightAbove - kProgramOffset - luma);
    case LumaClass::Dark: return kDarkBelow - kProgramOffset - luma;
    }
    return 0.0;
}

// How much the picture jumps where its right edge meets its left edge (and the
// bottom its top), compared with how much it changes elsewhere over the same
// distance. Strip means of 4 pixels over blocks of 8 hide the grain, which
// changes from pixel to pixel anyway, and keep what a seam would show.
double seamRatio(const RgbImage& image, bool across)
{
    const int length = across ? image.width : image.height; // the direction that wraps
    const int breadth = across ? image.height : image.width;
    // Maps a position along the wrapping direction and one across it to x and y, so one body
    // serves both seams.
    const auto lumaAt = [&](int along, int side) {
        const int x = across ? along : side;
        const int y = across ? side : along;
        return lumaOf(&image.rgb[(static_cast<size_t>(y) * image.width + x) * 3]);
    };
    // Mean of 4 positions from start over 8 across from block. Adding length before the modulo
    // lets start be negative, so -4 reads the last four.
    const auto stripMean = [&](int start, int block) {
        double sum = 0.0;
        for (int a = 0; a < 4; ++a)
            for (int s = block; s < block + 8; ++s)
                sum += lumaAt((start + a + length) % length, s);
        return sum / 32.0;
    };
    // Averages the jump over every whole 8-wide block; a leftover of fewer than 8 pixels across is
    // not read.
    const auto jumpAt = [&](int boundary) {
        double total = 0.0;
        int blocks = 0;
        for (int block = 0; block + 8 <= breadth; block += 8, ++blocks)
            total += std::fabs(stripMean(boundary - 4, block) - stripMean(boundary, block));
        return total / blocks;
    };
    double inside = 0.0;
    int boundaries = 0;
    // Interior boundaries every 8 pixels, at least 4 from the end: for 256 px these are 8 to 248,
    // 31 in all.
    for (int boundary = 8; boundary + 4 <= length - 4; boundary += 8, ++boundaries)
        inside += jumpAt(boundary);
    inside /= boundaries;
    // jumpAt(0) compares the last four positions with the first four, which is the seam. The 0.25
    // floor stops a very smooth picture from turning a tiny jump into a large ratio.
    return jumpAt(0) / std::max(inside, 0.25);
}

int check(const fs::path& folder)
{
    int failures = 0;
    const auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "FAIL: %s\n", what.c_str());
        ++failures;
    };
    // Indexed by enumerator value (light 0, middle 1, dark 2) and counting the measured class.
    int styleCount[3] = {0, 0, 0};
    int smallTiles = 0;
    int exact600x400 = 0;
    std::printf("%-14s %11s %7s  %-6s %s\n", "file", "size", "luma", "class", "seam (x, y)");
    for (const Background& background : plan()) {
        const fs::path path = folder / background.file;
        RgbImage image;
        if (const std::string error = readJpeg(path, image); !error.empty()) {
            fail(error);
            continue;
        }
        const double luma = meanLuma(image);
        const LumaClass measured = classOf(luma);
        // Includes 600 × 400 itself, unlike small below; only these get the seam test.
        const bool mayTile = image.width <= 600 || image.height <= 400;
        double seamX = 0.0;
        double seamY = 0.0;
        if (mayTile) {
            seamX = seamRatio(image, true);
            seamY = seamRatio(image, false);
        }
        const std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
        std::printf("%-14s %11s %7.1f  %-6s", background.file, size.c_str(), luma, className(measured));
        if (mayTile)
            std::printf(" %.2f, %.2f", seamX, seamY);
        std::printf("\n");

        if (image.width != background.width || image.height != background.height)
            fail(std::string(background.file) + ": size " + size + " is not the planned " +
                 std::to_string(background.width) + "x" + std::to_string(background.height));
        // A wrong class is reported alone; the margin is checked only for the right class.
        if (measured != background.expected)
            fail(std::string(background.file) + ": " + className(measured) + ", meant to be " +
                 className(background.expected));
        else if (marginOf(luma) < kMargin)
            fail(std::string(background.file) + ": mean luma too close to a class border");

        // Either a tile, the 600 × 400 picture whose tiling the settings decide,
        // or big enough to be stretched over a large screen without blur.
        const bool small = image.width < 600 && image.height < 400;
        const bool exact = image.width == 600 && image.height == 400;
        if (!small && !exact && (image.width < 1600 || image.height < 1000))
            fail(std::string(background.file) + ": " + size + " is neither a tile nor at least 1600x1000");
        if (mayTile && (seamX > 1.6 || seamY > 1.6))
            fail(std::string(background.file) + ": visible seam when tiled");

        // Only the Style slots count towards the rules below.
        if (std::strncmp(background.file, "Style", 5) == 0) {
            ++styleCount[static_cast<int>(measured)];
            smallTiles += small ? 1 : 0;
            exact600x400 += exact ? 1 : 0;
        }
    }
    // Checked by name too, independent of the plan's list.
    for (int n = 1; n <= 12; ++n)
        if (!fs::exists(folder / ("Style" + std::to_string(n) + ".jpeg")))
            fail("Style" + std::to_string(n) + ".jpeg is missing");
    for (const LumaClass c : {LumaClass::Light, LumaClass::Middle, LumaClass::Dark})
        if (styleCount[static_cast<int>(c)] < 3)
            fail(std::string("fewer than three ") + className(c) + " style pictures");
    if (smallTiles < 2)
        fail("fewer than two style pictures smaller than 600x400");
    if (exact600x400 < 1)
        fail("no style picture of exactly 600x400");
    return failures == 0 ? 0 : 1;
}

int generate(const fs::path& folder, const std::vector<std::string>& names)
{
    std::vector<std::string> planned;
    for (const Background& background : plan())
        planned.emplace_back(background.file);
    // The same names in the same order, with none left out or added.
    if (names != planned) {
        std::fprintf(stderr, "make_backgrounds: the names given are not those of the plan:\n");
        for (const std::string& name : planned)
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 1;
    }
    std::error_code ec;
    // The error_code form reports failure instead of throwing; a folder that already exists is not
    // an error.
    fs::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "make_backgrounds: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }

    // The pictures are independent; two workers halve the build step.
    std::atomic<size_t> next{0};
    std::mutex errorsLock;
    std::vector<std::string> errors;
    const auto work = [&] {
        // Each next++ hands out one index atomically, so every picture is drawn by exactly one
        // thread.
        for (size_t i = next++; i < plan().size(); i = next++) {
            const Background& background = plan()[i];
            const Picture picture = background.draw(background.width, background.height);
            const RgbImage image{picture.width, picture.height, picture.toBytes()};
            const std::string error = writeJpeg(folder / background.file, image, kQuality);
            if (!error.empty()) {
                // Only the shared error list needs the lock.
                const std::lock_guard lock(errorsLock);
                errors.push_back(error);
            }
        }
    };
    // The main thread works alongside the helper, and join waits for it before errors is read.
    std::thread helper(work);
    work();
    helper.join();
    for (const std::string& error : errors)
        std::fprintf(stderr, "make_backgrounds: %s\n", error.c_str());
    return errors.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // --check takes exactly one folder; any other first argument starting with '-' gets the usage
    // message.
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0)
        return check(argv[2]);
    if (argc >= 2 && argv[1][0] != '-')
        return generate(argv[1], std::vector<std::string>(argv + 2, argv + argc));
    std::fprintf(stderr, "usage: make_backgrounds OUTDIR NAME... | make_backgrounds --check OUTDIR\n");
    return 2;
}
