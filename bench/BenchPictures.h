#pragma once

#include <cstdint>

#include "base/RgbPicture.h"

namespace wenlark::bench {

// A full-screen background: a soft diagonal gradient, as the generated ones
// are, its components within shift - 10 … shift + 119 (shift 10 … 136).
inline RgbPicture backgroundPicture(int width, int height, int shift)
{
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<size_t>(width) * height * 3);
    uint8_t* pixel = picture.pixels.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, pixel += 3) {
            pixel[0] = static_cast<uint8_t>(shift + (x + y) % 120);
            pixel[1] = static_cast<uint8_t>(shift + 20 + (x / 3 + y) % 100);
            pixel[2] = static_cast<uint8_t>(shift - 10 + (x + y / 2) % 90);
        }
    return picture;
}

} // namespace wenlark::bench
