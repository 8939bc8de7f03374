/*
 * Builds each kind of background in two passes. It first makes its noise layers: periodic fractal
 * fields from cellsOf and fbmField or Field::sampled, fibre or star layers from seeded Random
 * draws, or Voronoi crackle. It then walks the pixels once, adds the layers as level offsets to a
 * base colour or to a mix of two colours, and multiplies by vignette where the kind has one. Each
 * layer takes the look's seed plus its own small offset, so the layers differ from one another and
 * the same look always gives the same picture. Cell counts are whole numbers over the picture, so
 * the noise meets itself at the edges.
 */
#include "backgrounds/Textures.h"

#include <cmath>

namespace wenlark::backgrounds {

namespace {

constexpr float kPi = 3.14159265f;

float fx(int x)
{
    return static_cast<float>(x);
}

// Noise cells of about the given size in pixels, a whole number of them over
// the picture so that the noise meets itself at the edges.
Fbm cellsOf(int width, int height, float cellX, float cellY, int octaves, float gain, uint32_t seed)
{
    // Rounding picks the nearest whole count, and the floor of 1 keeps a small picture from
    // getting none: 1920 px at 600 px cells gives round(3.2) = 3, while 192 px at 600 px gives
    // round(0.32) = 0, raised to 1.
    const auto count = [](int pixels, float cell) {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) / cell)));
    };
    // The cell size is only a target; the real cells are pixels / count wide, so 1920 px at 600 px
    // ends up as 3 cells of 640 px.
    return {count(width, cellX), count(height, cellY), octaves, gain, seed};
}

Fbm cellsOf(int width, int height, float cell, int octaves, float gain, uint32_t seed)
{
    return cellsOf(width, height, cell, cell, octaves, gain, seed);
}

// Not periodic, but independent from one pixel to the next, so it has no larger pattern to break
// at an edge.
float grainAt(int x, int y, uint32_t seed)
{
    return hashSigned(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed);
}

// Scattered fibres: most lie a little lighter than the paper, some a little darker.
StrandLayer fibres(int width, int height, int perMegapixel, float strength, float length, float angle,
                   float angleSpread, uint32_t seed)
{
    StrandLayer layer(width, height);
    Random random(seed);
    // Worked out in double because perMegapixel × width × height passes the int range for dense
    // looks: 1400 × 1920 × 1200 is about 3.2e9. At 700 per megapixel over 1920 × 1200 it gives
    // 1612.8, truncated to 1612.
    const auto count = static_cast<int>(static_cast<double>(perMegapixel) * width * height / 1.0e6);
    for (int i = 0; i < count; ++i) {
        // Every value comes from one Random in a fixed order, so adding, removing or reordering a
        // draw changes every later fibre.
        const float x = random.between(0.0f, fx(width));
        const float y = random.between(0.0f, fx(height));
        const float direction = angle + angleSpread * random.between(-1.0f, 1.0f);
        const float span = length * random.between(0.3f, 1.5f);
        const float thickness = random.between(0.35f, 0.8f);
        // About 65% of fibres add to the level and the rest subtract at 0.8 of the strength, which
        // is then scaled by a draw in [0.4, 1).
        const float sign = random.uniform() < 0.65f ? 1.0f : -0.8f;
        layer.strand(random, x, y, direction, span, thickness, sign * strength * random.between(0.4f, 1.0f), 0.015f);
    }
    return layer;
}

} // namespace

Picture paper(int width, int height, const PaperLook& look)
{
    // For 1920 × 1200, the 600 px broad cells give 3 × 2 cells in the first octave.
    const Field broad = fbmField(width, height, 8, cellsOf(width, height, 600.0f, 5, 0.55f, look.seed));
    const Field cloud = fbmField(width, height, 4, cellsOf(width, height, 130.0f, 4, 0.5f, look.seed + 1));
    const Field stain = fbmField(width, height, 8, cellsOf(width, height, 450.0f, 4, 0.5f, look.seed + 2));
    const StrandLayer strands =
        fibres(width, height, look.fibresPerMegapixel, look.fibreStrength, look.fibreLength, 0.0f, kPi, look.seed + 3);
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float patch = smoothstep(0.25f, 0.75f, stain.at(x, y));
            // t is an offset in levels that tint spreads over the components: with tint {0.9, 1.0,
            // 1.35}, a t of 2 adds 1.8, 2 and 2.7.
            const float t = look.mottle * broad.at(x, y) + look.cloud * cloud.at(x, y) + strands.value(x, y) +
                            look.grain * grainAt(x, y, look.seed + 4) - look.stains * patch;
            Rgb c = look.base + Rgb{look.tint.r * t, look.tint.g * t, look.tint.b * t};
            picture.at(x, y) = c * vignette(x, y, width, height, look.vignette);
        }
    }
    return picture;
}

Picture streakedPaper(int width, int height, const StreakLook& look)
{
    const Field broad = fbmField(width, height, 8, cellsOf(width, height, 500.0f, 4, 0.5f, look.seed));
    // Cells 14 px across and 360 px down draw thin vertical streaks: at 1920 × 1200 that is 137 ×
    // 3 cells in the first octave.
    const Field streak = fbmField(width, height, 2, cellsOf(width, height, 14.0f, 360.0f, 3, 0.5f, look.seed + 1));
    const StrandLayer strands =
        fibres(width, height, look.fibresPerMegapixel, look.fibreStrength, 140.0f, kPi / 2, 0.06f, look.seed + 2);
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float t = look.mottle * broad.at(x, y) + look.streaks * streak.at(x, y) + strands.value(x, y) +
                            look.grain * grainAt(x, y, look.seed + 3);
            Rgb c = look.base + Rgb{look.tint.r * t, look.tint.g * t, look.tint.b * t};
            picture.at(x, y) = c * vignette(x, y, width, height, look.vignette);
        }
    }
    return picture;
}

namespace {

// Distance between the nearest and second-nearest feature point of a periodic
// Voronoi pattern: small along the cell borders, which become the crackle.
class Crackle {
public:
    // The number of rows follows from the aspect ratio, so the cells stay near square: 16 across
    // on 1920 × 1200 gives 10 rows of 120 × 120 px cells.
    Crackle(int width, int height, int cellsAcross, uint32_t seed)
        : m_cellsX(cellsAcross),
          m_cellsY(
              std::max(1, static_cast<int>(std::lround(static_cast<float>(cellsAcross) * fx(height) / fx(width))))),
          m_cellW(fx(width) / static_cast<float>(m_cellsX)), m_cellH(fx(height) / static_cast<float>(m_cellsY)),
          m_seed(seed)
    {
    }

    float borderDistance(int x, int y) const
    {
        const float px = fx(x) + 0.5f;
        const float py = fx(y) + 0.5f;
        const int cx = static_cast<int>(px / m_cellW);
        const int cy = static_cast<int>(py / m_cellH);
        float first = 1e9f;
        float second = 1e9f;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = cx + dx;
                const int ny = cy + dy;
                // The hash takes wrapped cell indices, so the feature points repeat over the
                // picture. The distance uses the unwrapped nx and ny, so a neighbour past the
                // right edge lies past it rather than back at the left, and the crackle meets
                // itself at the edges.
                const uint32_t h = hash(static_cast<uint32_t>(wrapIndex(nx, m_cellsX)),
                                        static_cast<uint32_t>(wrapIndex(ny, m_cellsY)), m_seed);
                // The low and high 16 bits place the point between 0.15 and 0.85 of the cell in
                // each direction, off the cell's borders.
                const float jx = 0.15f + 0.7f * static_cast<float>(h & 0xFFFFu) / 65535.0f;
                const float jy = 0.15f + 0.7f * static_cast<float>(h >> 16) / 65535.0f;
                const float fxp = (static_cast<float>(nx) + jx) * m_cellW - px;
                const float fyp = (static_cast<float>(ny) + jy) * m_cellH - py;
                const float d = std::sqrt(fxp * fxp + fyp * fyp);
                // Keeps the two smallest of the nine distances; the 1e9 start lets the first
                // candidate replace both.
                if (d < first) {
                    second = first;
                    first = d;
                } else if (d < second) {
                    second = d;
                }
            }
        }
        // Zero on a line equally far from two points, growing away from it, in pixels.
        return second - first;
    }

private:
    int m_cellsX;
    int m_cellsY;
    float m_cellW;
    float m_cellH;
    uint32_t m_seed;
};

} // namespace

Picture glaze(int width, int height, const GlazeLook& look)
{
    const Field pools = fbmField(width, height, 8, cellsOf(width, height, 520.0f, 5, 0.55f, look.seed));
    const Field shimmer = fbmField(width, height, 4, cellsOf(width, height, 90.0f, 3, 0.5f, look.seed + 1));
    const Field reach = fbmField(width, height, 8, cellsOf(width, height, 380.0f, 3, 0.5f, look.seed + 2));
    // Two and a half times as many cells, in integer arithmetic: 16 gives 40, 11 gives 27.
    const Crackle coarse(width, height, look.cellsAcross, look.seed + 3);
    const Crackle fine(width, height, look.cellsAcross * 5 / 2, look.seed + 4);
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float thick = smoothstep(-0.45f, 0.65f, pools.at(x, y));
            // Where the pools field is high, the colour moves towards the pool colour, at most 85%
            // of the way.
            Rgb c = mixRgb(look.base, look.pool, 0.85f * thick);
            // Cracks fade in and out across the glaze instead of covering it evenly.
            const float visible = smoothstep(-0.5f, 0.4f, reach.at(x, y));
            const float line = 1.0f - smoothstep(0.4f, 2.2f, coarse.borderDistance(x, y));
            const float fineLine = 1.0f - smoothstep(0.3f, 1.6f, fine.borderDistance(x, y));
            // The fine lines use narrower border distances (0.3 to 1.6 px) and count at 0.45 of
            // the coarse ones.
            const float crack = look.crackle * visible * (line + 0.45f * fineLine);
            const float t = 2.0f * shimmer.at(x, y) + look.grain * grainAt(x, y, look.seed + 5) - crack;
            // Blue takes 0.9 of the offset, so shimmer and cracks change it less than red and
            // green.
            c = c + Rgb{t, t, 0.9f * t};
            picture.at(x, y) = c * vignette(x, y, width, height, look.vignette);
        }
    }
    return picture;
}

Picture inkWash(int width, int height, const WashLook& look)
{
    // Domain warping turns plain clouds into the soft runs of wet ink. The
    // warp fields are periodic and fbm repeats over the unit square, so the
    // result still meets itself at the edges.
    const Fbm warpX = cellsOf(width, height, 700.0f, 3, 0.5f, look.seed);
    const Fbm warpY = cellsOf(width, height, 700.0f, 3, 0.5f, look.seed + 1);
    const Fbm cloudSpec = cellsOf(width, height, 640.0f, 6, 0.55f, look.seed + 2);
    const Field ink = Field::sampled(width, height, 4, [&](float u, float v) {
        // fbm lies roughly in [-1, 1], so the lookup point moves by up to about 0.22 of the
        // picture. fbm repeats over the unit square, so the shifted lookup still wraps.
        const float wu = u + 0.22f * fbm(warpX, u, v);
        const float wv = v + 0.22f * fbm(warpY, u, v);
        return fbm(cloudSpec, wu, wv);
    });
    const Field wisp = fbmField(width, height, 4, cellsOf(width, height, 110.0f, 3, 0.5f, look.seed + 3));
    const StrandLayer strands = fibres(width, height, 350, 3.0f, 70.0f, 0.0f, kPi, look.seed + 4);
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float amount = smoothstep(-0.2f, 0.85f, ink.at(x, y) + 0.12f * wisp.at(x, y));
            Rgb c = mixRgb(look.paper, look.ink, look.inkAmount * amount);
            // Scaled by 1 - amount, the fibres show on bare paper and fade out under the ink.
            const float t = strands.value(x, y) * (1.0f - amount) + look.grain * grainAt(x, y, look.seed + 5);
            c = c + Rgb{t, t, t};
            picture.at(x, y) = c * vignette(x, y, width, height, look.vignette);
        }
    }
    return picture;
}

Picture wood(int width, int height, const WoodLook& look)
{
    // Planks run across the picture: the rings are bands along x, bent by a
    // slow warp and unevenly spaced; a whole number of rings fits the height so
    // the grain repeats.
    const int rings = std::max(1, static_cast<int>(std::lround(fx(height) / look.ringSpacing)));
    // With rings whole, v × rings grows by exactly rings from top to bottom, so the rings repeat:
    // 1200 px at 48 px gives 25 rings, and at 36 px it gives round(33.3) = 33.
    const Fbm bendSpec = cellsOf(width, height, 1100.0f, 420.0f, 4, 0.5f, look.seed);
    const Fbm spacingSpec = cellsOf(width, height, 420.0f, 90.0f, 3, 0.5f, look.seed + 1);
    const Field phase = Field::sampled(width, height, 2, [&](float u, float v) {
        const float bend = 1.7f * fbm(bendSpec, u, v) + 0.35f * fbm(spacingSpec, u, v);
        return v * static_cast<float>(rings) + bend;
    });
    // Fine fibres along the plank, a few pixels apart: too fine for a coarse grid.
    const int fibreCellsX = std::max(1, width / 240);
    // For 1920 × 1200 this gives 8 × 400 cells of 240 × 3 px; the second octave below doubles both
    // counts.
    const int fibreCellsY = std::max(1, height / 3);
    const Field broad = fbmField(width, height, 8, cellsOf(width, height, 700.0f, 4, 0.5f, look.seed + 3));
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float p = phase.at(x, y);
            // Early wood darkens slowly towards the sharp edge of the late wood.
            const float f = p - std::floor(p);
            const float f2 = f * f;
            // f to the sixth stays small for most of the ring and climbs near its end (f = 0.5
            // gives 0.016, f = 0.9 gives 0.53), and the smoothstep between 0.96 and 1 brings it
            // back to zero.
            const float ring = f2 * f2 * f2 * (1.0f - smoothstep(0.96f, 1.0f, f));
            Rgb c = mixRgb(look.base, look.late, 0.5f * ring);
            const float u = (fx(x) + 0.5f) / fx(width);
            const float v = (fx(y) + 0.5f) / fx(height);
            // The cell counts are passed as periods, so the fibres repeat over the picture like
            // the fbm fields.
            const float fibre =
                gradientNoise(u * fx(fibreCellsX), v * fx(fibreCellsY), fibreCellsX, fibreCellsY, look.seed + 2) +
                0.5f * gradientNoise(u * fx(2 * fibreCellsX), v * fx(2 * fibreCellsY), 2 * fibreCellsX, 2 * fibreCellsY,
                                     look.seed + 5);
            const float t = look.streaks * fibre + 6.0f * broad.at(x, y) + look.grain * grainAt(x, y, look.seed + 4);
            c = c + Rgb{t, 0.85f * t, 0.65f * t};
            picture.at(x, y) = c * vignette(x, y, width, height, look.vignette);
        }
    }
    return picture;
}

Picture sandstone(int width, int height, const StoneLook& look)
{
    // Cell sizes are fractions of the width: for 600 × 400 the warp has 2 × 1 cells and the detail
    // 8 × 5.
    const Fbm warpSpec = cellsOf(width, height, fx(width) / 2.0f, 4, 0.5f, look.seed);
    const Fbm detailSpec = cellsOf(width, height, fx(width) / 8.0f, 3, 0.5f, look.seed + 1);
    const auto strata = static_cast<float>(look.strata);
    const Field bands = Field::sampled(width, height, 2, [&](float u, float v) {
        // Whole strata, and a whole multiple of them for the thin band, keep both sines periodic
        // over the height.
        const float phase = v * strata + 0.55f * fbm(warpSpec, u, v) + 0.08f * fbm(detailSpec, u, v);
        // A main band and a finer one, three to each main band.
        const float main = 0.5f + 0.5f * std::sin(2.0f * kPi * phase);
        const float thin = 0.5f + 0.5f * std::sin(2.0f * kPi * 3.0f * phase + 1.3f);
        // The squared sines lie in [0, 1] and the weights sum to 1, so the result stays a mix
        // factor between light and dark.
        return 0.6f * main * main + 0.4f * thin * thin;
    });
    const Field mottle = fbmField(width, height, 2, cellsOf(width, height, 36.0f, 3, 0.5f, look.seed + 2));
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb c = mixRgb(look.light, look.dark, bands.at(x, y));
            // A second hash scaled to [0, 1) picks the specks: below specks gives a dark grain of
            // 16 levels, above 1 - specks / 2 a light one of 9. With specks at 0.004, about 0.4%
            // and 0.2% of pixels are marked.
            const float speck =
                static_cast<float>(hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), look.seed + 3)) /
                4294967296.0f;
            float t = look.mottle * mottle.at(x, y) + look.grain * grainAt(x, y, look.seed + 4);
            if (speck < look.specks)
                t -= 16.0f;
            else if (speck > 1.0f - 0.5f * look.specks)
                t += 9.0f;
            picture.at(x, y) = c + Rgb{t, 0.95f * t, 0.85f * t};
        }
    }
    return picture;
}

Picture sky(int width, int height, const SkyLook& look)
{
    // cloudStretch widens only the cells across: 2.6 gives 1092 px, so 1920 × 1200 has 2 × 3
    // cells, wider than tall.
    const Field clouds =
        fbmField(width, height, 8, cellsOf(width, height, 420.0f * look.cloudStretch, 420.0f, 5, 0.5f, look.seed));
    StrandLayer stars(width, height);
    Random random(look.seed + 1);
    for (int i = 0; i < look.stars; ++i) {
        const float x = random.between(0.0f, fx(width));
        const float y = random.between(0.0f, fx(height));
        // Cubing skews the strengths, which run from 10 to 65, towards the low end: a brightness
        // of 0.5 gives 16.9.
        const float brightness = random.uniform();
        // Most stars barely show; a few are clear.
        stars.dab(x, y, random.between(0.3f, 0.9f), 10.0f + 55.0f * brightness * brightness * brightness);
    }
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        // The gradient depends only on the row, so it is computed once per row.
        const float v = (fx(y) + 0.5f) / fx(height);
        const Rgb gradient = mixRgb(look.top, look.bottom, smoothstep(0.0f, 1.0f, v));
        for (int x = 0; x < width; ++x) {
            const float cloud = look.clouds * clouds.at(x, y);
            const float star = stars.value(x, y);
            const float grain = look.grain * grainAt(x, y, look.seed + 2);
            const Rgb c = gradient + Rgb{0.8f * cloud + 0.9f * star + grain, 0.9f * cloud + 0.95f * star + grain,
                                         1.2f * cloud + star + grain};
            picture.at(x, y) = c * vignette(x, y, width, height, look.vignette);
        }
    }
    return picture;
}

Picture cloth(int width, int height, const ClothLook& look)
{
    const int tw = look.threadWidth;
    assert(width % tw == 0 && height % tw == 0);
    const int threadsX = width / tw;
    const int threadsY = height / tw;
    const Field mottle = fbmField(width, height, 4, cellsOf(width, height, 96.0f, 3, 0.5f, look.seed));
    // Thickness of each thread along its length: noise that repeats over the picture.
    const auto slub = [&](int along, int length, int thread, int threads, uint32_t seed) {
        // Slubs are about six thread widths long, a whole number per length so they repeat (256 px
        // with 4 px threads gives 10). The thread index, sampled mid-cell with period threads, is
        // the other axis.
        const int period = std::max(1, length / (tw * 6));
        return gradientNoise(static_cast<float>(along) * static_cast<float>(period) / fx(length),
                             static_cast<float>(thread) + 0.5f, period, threads, seed);
    };
    // Half a sine over the thread, sampled at pixel centres: tw 4 gives about 0.38, 0.92, 0.92,
    // 0.38.
    const auto profile = [&](int offset) { return std::sin(kPi * (static_cast<float>(offset) + 0.5f) / fx(tw)); };
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float shade = 0.0f;
            float variation = 0.0f;
            if (look.weave == Weave::Plain) {
                // The parity of the warp and weft indices i and j lays out the over-under
                // checkerboard.
                const int i = x / tw;
                const int j = y / tw;
                if (((i + j) & 1) == 0) { // the warp thread lies on top
                    shade = profile(x % tw) * (0.6f + 0.4f * profile(y % tw));
                    variation = hashSigned(static_cast<uint32_t>(i), 0u, look.seed + 1) +
                                2.0f * slub(y, height, i, threadsX, look.seed + 2);
                } else {
                    shade = profile(y % tw) * (0.6f + 0.4f * profile(x % tw));
                    // The second hash coordinate (1 here, 0 for warp) and a separate slub seed
                    // keep a weft thread apart from the warp thread of the same index.
                    variation = hashSigned(static_cast<uint32_t>(j), 1u, look.seed + 1) +
                                2.0f * slub(x, width, j, threadsY, look.seed + 3);
                }
            } else {
                // Twill: diagonal ribs; a square picture keeps the ribs whole at the edges.
                const int d = x + y;
                // Crossing the right edge lowers x + y by width, which is threadsX ribs, so the
                // modulo keeps the rib whole. Crossing the bottom lowers it by height, which
                // equals threadsX ribs only on a square picture.
                const int rib = (d / tw) % threadsX;
                // wrapIndex maps a negative x - y into [0, tw).
                shade = 0.75f * profile(d % tw) + 0.25f * profile(wrapIndex(x - y, tw));
                variation = hashSigned(static_cast<uint32_t>(rib), 2u, look.seed + 1) +
                            2.0f * slub(x, width, rib, threadsX, look.seed + 2);
            }
            // Subtracting 0.55 lets relief both lighten and darken; as for sandstone, there is no
            // vignette.
            const float t = look.relief * (shade - 0.55f) + look.threadVariation * 0.5f * variation +
                            look.mottle * mottle.at(x, y) + look.grain * grainAt(x, y, look.seed + 4);
            picture.at(x, y) = look.base + Rgb{t, t, 0.9f * t};
        }
    }
    return picture;
}

} // namespace wenlark::backgrounds
