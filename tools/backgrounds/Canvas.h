#pragma once

#include "backgrounds/Noise.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

// The picture being drawn and the layers it is composed from.
namespace wenlark::backgrounds {

struct Rgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

inline Rgb operator+(Rgb a, Rgb b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator*(Rgb a, float k)
{
    return {a.r * k, a.g * k, a.b * k};
}
inline Rgb mixRgb(Rgb a, Rgb b, float t)
{
    return a * (1.0f - t) + b * t;
}

inline float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
    Rgb& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }

    // 8-bit RGB rows. Each component gets its own small dither before it is
    // rounded: the grain of the textures moves all three together, and a
    // smooth dark gradient would otherwise leave the JPEG's colour planes in
    // visible steps.
    std::vector<uint8_t> toBytes() const
    {
        std::vector<uint8_t> out(pixels.size() * 3);
        const auto byte = [](float c, size_t i, uint32_t channel) {
            const auto n = static_cast<uint32_t>(i);
            const float dither = 0.5f * (hashSigned(n, channel, 7u) + hashSigned(n, channel, 8u));
            return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(c + dither)), 0, 255));
        };
        for (size_t i = 0; i < pixels.size(); ++i) {
            out[3 * i] = byte(pixels[i].r, i, 0);
            out[3 * i + 1] = byte(pixels[i].g, i, 1);
            out[3 * i + 2] = byte(pixels[i].b, i, 2);
        }
        return out;
    }
};

// A smooth scalar layer: evaluated on a coarse grid and interpolated, which is
// plenty for the broad octaves and many times cheaper than per pixel. The grid
// wraps, so a periodic function stays periodic.
class Field {
public:
    template <class Fn>
    static Field sampled(int width, int height, int step, Fn&& fn)
    {
        assert(width % step == 0 && height % step == 0);
        Field field;
        field.m_step = step;
        field.m_gridWidth = width / step;
        field.m_gridHeight = height / step;
        field.m_values.resize(static_cast<size_t>(field.m_gridWidth) * field.m_gridHeight);
        for (int gy = 0; gy < field.m_gridHeight; ++gy)
            for (int gx = 0; gx < field.m_gridWidth; ++gx)
                field.m_values[static_cast<size_t>(gy) * field.m_gridWidth + gx] =
                    fn(static_cast<float>(gx * step) / static_cast<float>(width),
                       static_cast<float>(gy * step) / static_cast<float>(height));
        return field;
    }

    float at(int x, int y) const
    {
        const int gx = x / m_step;
        const int gy = y / m_step;
        const float tx = static_cast<float>(x % m_step) / static_cast<float>(m_step);
        const float ty = static_cast<float>(y % m_step) / static_cast<float>(m_step);
        const int gx1 = gx + 1 == m_gridWidth ? 0 : gx + 1;
        const int gy1 = gy + 1 == m_gridHeight ? 0 : gy + 1;
        const float a = value(gx, gy) + tx * (value(gx1, gy) - value(gx, gy));
        const float b = value(gx, gy1) + tx * (value(gx1, gy1) - value(gx, gy1));
        return a + ty * (b - a);
    }

private:
    float value(int gx, int gy) const { return m_values[static_cast<size_t>(gy) * m_gridWidth + gx]; }

    int m_step = 1;
    int m_gridWidth = 0;
    int m_gridHeight = 0;
    std::vector<float> m_values;
};

inline Field fbmField(int width, int height, int step, const Fbm& noise)
{
    return Field::sampled(width, height, step, [&](float u, float v) { return fbm(noise, u, v); });
}

// Thin strands laid into a signed layer: paper fibres, stars. Coordinates wrap
// around the edges, so strands that leave one side come back on the other.
class StrandLayer {
public:
    StrandLayer(int width, int height) : m_width(width), m_height(height), m_values(static_cast<size_t>(width) * height)
    {
    }

    // A gently curving strand from (x, y): `curl` is the random turn per pixel
    // in radians; the ends taper so that no strand starts or stops abruptly.
    void strand(Random& random, float x, float y, float angle, float length, float width, float strength, float curl)
    {
        const float stepLength = 0.5f;
        const int steps = std::max(1, static_cast<int>(length / stepLength));
        float turn = 0.0f;
        for (int i = 0; i < steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const float taper = std::sin(3.14159265f * t);
            dab(x, y, width, strength * taper * stepLength);
            turn = 0.9f * turn + curl * random.normal();
            angle += turn * stepLength;
            x += std::cos(angle) * stepLength;
            y += std::sin(angle) * stepLength;
        }
    }

    // A soft round spot of the given radius.
    void dab(float x, float y, float radius, float strength)
    {
        const int reach = static_cast<int>(std::ceil(radius));
        const int cx = static_cast<int>(std::floor(x));
        const int cy = static_cast<int>(std::floor(y));
        for (int dy = -reach; dy <= reach + 1; ++dy) {
            for (int dx = -reach; dx <= reach + 1; ++dx) {
                const float px = static_cast<float>(cx + dx) + 0.5f - x;
                const float py = static_cast<float>(cy + dy) + 0.5f - y;
                const float d = std::sqrt(px * px + py * py);
                const float w = 1.0f - d / (radius + 0.5f);
                if (w > 0.0f)
                    at(wrapIndex(cx + dx, m_width), wrapIndex(cy + dy, m_height)) += strength * w;
            }
        }
    }

    float value(int x, int y) const { return m_values[static_cast<size_t>(y) * m_width + x]; }

private:
    float& at(int x, int y) { return m_values[static_cast<size_t>(y) * m_width + x]; }

    int m_width;
    int m_height;
    std::vector<float> m_values;
};

// Darkening towards the corners: 1 in the middle, 1 − strength in the corners.
inline float vignette(int x, int y, int width, int height, float strength)
{
    const float dx = 2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(width) - 1.0f;
    const float dy = 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(height) - 1.0f;
    const float r = 0.5f * (dx * dx + dy * dy);
    return 1.0f - strength * r * std::sqrt(r);
}

} // namespace wenlark::backgrounds
