#pragma once

#include <cmath>
#include <cstdint>

// Deterministic noise for the background pictures. Every random choice comes
// from a fixed seed, so a build always draws the same pictures, and every
// noise is periodic over the picture, so a small picture tiles without a seam.
namespace wenlark::backgrounds {

inline uint32_t mix(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

inline uint32_t hash(uint32_t x, uint32_t y, uint32_t seed)
{
    return mix(x * 0x8DA6B343u + y * 0xD8163841u + seed * 0xCB1AB31Fu + 0x165667B1u);
}

// In [-1, 1): the per-pixel grain.
inline float hashSigned(uint32_t x, uint32_t y, uint32_t seed)
{
    return static_cast<float>(hash(x, y, seed) >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

// A small seeded generator (SplitMix64): std::mt19937 is portable, but the
// standard distributions are not, and the pictures must not depend on the library.
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}

    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    float uniform() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }
    float between(float low, float high) { return low + (high - low) * uniform(); }
    // Roughly normal, mean 0 and deviation 1 (sum of four uniforms).
    float normal() { return (uniform() + uniform() + uniform() + uniform() - 2.0f) * 1.7320508f; }

private:
    uint64_t m_state;
};

inline int wrapIndex(int i, int period)
{
    const int r = i % period;
    return r < 0 ? r + period : r;
}

// Gradient (Perlin) noise on an integer lattice that repeats every periodX
// cells across and periodY cells down. Roughly in [-0.7, 0.7].
inline float gradientNoise(float x, float y, int periodX, int periodY, uint32_t seed)
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const float tx = x - fx;
    const float ty = y - fy;
    const auto corner = [&](int cx, int cy, float dx, float dy) {
        const uint32_t h = hash(static_cast<uint32_t>(wrapIndex(ix + cx, periodX)),
                                static_cast<uint32_t>(wrapIndex(iy + cy, periodY)), seed);
        // Eight directions are enough once octaves are summed.
        switch (h & 7u) {
        case 0: return dx + dy;
        case 1: return dx - dy;
        case 2: return -dx + dy;
        case 3: return -dx - dy;
        case 4: return 1.41421356f * dx;
        case 5: return -1.41421356f * dx;
        case 6: return 1.41421356f * dy;
        default: return -1.41421356f * dy;
        }
    };
    const auto fade = [](float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); };
    const float sx = fade(tx);
    const float sy = fade(ty);
    const float top = corner(0, 0, tx, ty) + sx * (corner(1, 0, tx - 1.0f, ty) - corner(0, 0, tx, ty));
    const float bottom =
        corner(0, 1, tx, ty - 1.0f) + sx * (corner(1, 1, tx - 1.0f, ty - 1.0f) - corner(0, 1, tx, ty - 1.0f));
    return top + sy * (bottom - top);
}

// Fractal sum of gradient noise over the unit square: the first octave has
// cellsX × cellsY cells over the whole picture, each further octave twice as
// many, so every octave repeats exactly at the picture's edges.
struct Fbm {
    int cellsX = 4;
    int cellsY = 3;
    int octaves = 5;
    float gain = 0.5f;
    uint32_t seed = 1;
};

// u, v are fractions of the picture's width and height. Result roughly in [-1, 1].
inline float fbm(const Fbm& noise, float u, float v)
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    float norm = 0.0f;
    int cx = noise.cellsX;
    int cy = noise.cellsY;
    for (int octave = 0; octave < noise.octaves; ++octave) {
        sum += amplitude * gradientNoise(u * static_cast<float>(cx), v * static_cast<float>(cy), cx, cy,
                                         noise.seed + 7919u * static_cast<uint32_t>(octave));
        norm += amplitude;
        amplitude *= noise.gain;
        cx *= 2;
        cy *= 2;
    }
    return 1.6f * sum / norm;
}

} // namespace wenlark::backgrounds
