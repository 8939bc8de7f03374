#pragma once

#include <cstdint>
#include <vector>

namespace wenlark {

// A decoded picture or working bitmap: rows of 3-byte RGB pixels, top row first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 3 bytes

    bool empty() const { return width <= 0 || height <= 0; }
};

} // namespace wenlark
