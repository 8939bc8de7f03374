#pragma once

#include <string>
#include <string_view>

#include "base/FilePath.h"
#include "base/RgbPicture.h"
#include "base/Status.h"

namespace wenlark {

// A picture that declares more pixels than this is refused before anything
// is allocated for it: 100 million pixels already take 300 MB as RGB.
inline constexpr long long kMaxPicturePixels = 100'000'000;

bool exceedsPictureLimit(long long width, long long height);

// The whole content of a file. A file that cannot be read gives
// "Cannot open file "<path>". <reason>".
Status readFileBytes(const FilePath& path, std::string& bytes);
Status readFileBytes(const std::u16string& path, std::string& bytes);

// Decodes a JPEG (baseline or progressive; colour, grayscale or CMYK) into
// 3-byte RGB rows. Corrupt scan data that libjpeg can step over is accepted
// as it does (the damaged part comes out grey); anything it cannot decode is
// a failure whose message names `sourceName`. On failure `picture` is left
// as it was.
Status decodeJpegBytes(std::string_view bytes, std::u16string_view sourceName, RgbPicture& picture);
Status decodeJpegFile(const std::u16string& path, RgbPicture& picture);

// A small picture for a thumbnail, decoded at the smallest of libjpeg's
// scales 1/8, 2/8 … 8/8 whose output is at least `minimumSide` pixels in both
// directions (full size when no smaller scale reaches it). Failures as above.
Status decodeJpegThumbnail(const std::u16string& path, int minimumSide, RgbPicture& picture);

// Names the JPEG decoder this process runs: its library file as it is on the
// disk now (path, size and modification time), so that an upgraded library
// gives another name.
std::string jpegDecoderIdentity();

} // namespace wenlark
