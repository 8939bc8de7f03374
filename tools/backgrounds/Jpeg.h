#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Writing and reading back the pictures with libjpeg.
namespace wenlark::backgrounds {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // rows of 3-byte pixels
};

// Returns an empty string on success, else what went wrong.
std::string writeJpeg(const std::filesystem::path& path, const RgbImage& image, int quality);
std::string readJpeg(const std::filesystem::path& path, RgbImage& image);

} // namespace wenlark::backgrounds
