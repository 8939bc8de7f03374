#pragma once

#include "backgrounds/Canvas.h"

// The kinds of background the program folder ships. Each draws a picture of
// the given size; the colours and strengths come from the small records, so
// that one kind serves several pictures. Their noise repeats over the
// picture, so cloth and sandstone, which are drawn for tiling, meet themselves
// at the edges; the other kinds add a gradient or a vignette and are meant to
// be stretched.
namespace wenlark::backgrounds {

struct PaperLook {
    Rgb base;
    Rgb tint;            // how the mottling shifts each component per unit
    float mottle = 4.0f; // broad clouds, in levels
    float cloud = 2.0f;  // finer clouds
    int fibresPerMegapixel = 600;
    float fibreStrength = 4.0f;
    float fibreLength = 60.0f;
    float stains = 0.0f; // soft darker patches, in levels
    float grain = 1.8f;
    float vignette = 0.05f;
    uint32_t seed = 1;
};
Picture paper(int width, int height, const PaperLook& look);

struct StreakLook {
    Rgb base;
    Rgb tint;
    float streaks = 3.0f; // long vertical streaks, in levels
    float mottle = 3.0f;
    int fibresPerMegapixel = 400;
    float fibreStrength = 3.0f;
    float grain = 1.5f;
    float vignette = 0.05f;
    uint32_t seed = 1;
};
Picture streakedPaper(int width, int height, const StreakLook& look);

struct GlazeLook {
    Rgb base;
    Rgb pool;             // colour where the glaze runs thick
    float crackle = 6.0f; // depth of the crackle lines, in levels
    int cellsAcross = 18; // crackle cells over the width
    float grain = 1.2f;
    float vignette = 0.06f;
    uint32_t seed = 1;
};
Picture glaze(int width, int height, const GlazeLook& look);

struct WashLook {
    Rgb paper;
    Rgb ink;
    float inkAmount = 0.35f; // how far the darkest pools go towards the ink
    float grain = 1.5f;
    float vignette = 0.08f;
    uint32_t seed = 1;
};
Picture inkWash(int width, int height, const WashLook& look);

struct WoodLook {
    Rgb base;
    Rgb late; // colour of the dark late-wood lines
    float ringSpacing = 26.0f;
    float streaks = 6.0f;
    float grain = 1.5f;
    float vignette = 0.08f;
    uint32_t seed = 1;
};
Picture wood(int width, int height, const WoodLook& look);

struct StoneLook {
    Rgb light;
    Rgb dark;
    int strata = 5; // bands over the height
    float mottle = 5.0f;
    float specks = 0.004f; // share of pixels with a dark or light grain
    float grain = 2.5f;
    uint32_t seed = 1;
};
Picture sandstone(int width, int height, const StoneLook& look);

struct SkyLook {
    Rgb top;
    Rgb bottom;
    float clouds = 5.0f;       // in levels
    float cloudStretch = 1.0f; // > 1 draws clouds in horizontal bands
    int stars = 0;
    float grain = 1.2f;
    float vignette = 0.12f;
    uint32_t seed = 1;
};
Picture sky(int width, int height, const SkyLook& look);

enum class Weave { Plain, Twill };

struct ClothLook {
    Rgb base;
    Weave weave = Weave::Plain;
    int threadWidth = 4; // pixels; must divide the picture's width and height
    float relief = 5.0f; // shading of the threads, in levels
    float threadVariation = 3.0f;
    float mottle = 2.5f;
    float grain = 1.2f;
    uint32_t seed = 1;
};
Picture cloth(int width, int height, const ClothLook& look);

} // namespace wenlark::backgrounds
