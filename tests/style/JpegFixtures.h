/*
 * Builds JPEG test data in memory with libjpeg, plus temporary program folders that hold it.
 * encodeSamples drives detail::compress, which turns libjpeg's fatal errors into a false return
 * through setjmp and longjmp; encodeSamples then frees the encoder and its output buffer on either
 * path. solidPicture, encodeRgbJpeg and solidJpeg put a flat colour through that path.
 * withDeclaredSize edits the frame header of such a file, and ProgramFolder writes one solid JPEG
 * per style slot. allPixelsNear compares decoded pixels while allowing for JPEG's loss.
 */
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "TestSupport.h"
#include "base/RgbPicture.h"
#include "base/Utf.h"
#include "settings/StyleKeys.h"
#include "style/BackgroundBrightness.h"

// Small JPEG fixtures made with libjpeg, and program folders holding them.
namespace wenlark::test {

namespace detail {

// base must stay the first member: info->err points at it, and the error handler casts that
// pointer back to the whole struct to reach jump.
struct EncodeErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

inline void jumpOnEncodeError(j_common_ptr info)
{
    // error_exit must not return into libjpeg, so this jumps back into compress, where setjmp then
    // yields 1.
    std::longjmp(reinterpret_cast<EncodeErrors*>(info->err)->jump, 1);
}

// Nothing with a destructor between the setjmp and a longjmp.
inline bool compress(jpeg_compress_struct& info, EncodeErrors& errors, const uint8_t* samples, int width, int height,
                     int components, J_COLOR_SPACE space, unsigned char** out, unsigned long* size)
{
    // setjmp returns 0 on the first call and 1 after a longjmp from the error handler, which ends
    // the compression with false.
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&info);
    // libjpeg allocates the output buffer and reports it through out and size once compression
    // finishes.
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    // TRUE forces baseline-compatible quantisation tables, limiting their entries to 8 bits.
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Samples are packed rows of width * components bytes with no padding; the vector must hold
    // height such rows.
    const size_t stride = static_cast<size_t>(width) * components;
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPLE*>(samples + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace detail

// Empty when libjpeg refuses the input.
inline std::string encodeSamples(const std::vector<uint8_t>& samples, int width, int height, int components,
                                 J_COLOR_SPACE space)
{
    jpeg_compress_struct info{};
    detail::EncodeErrors errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = detail::jumpOnEncodeError;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool ok = detail::compress(info, errors, samples.data(), width, height, components, space, &out, &size);
    // Runs on both the success and the error path, since compress returns without any cleanup.
    jpeg_destroy_compress(&info);
    std::string bytes;
    // The result is an empty string on any failure, which callers can test for.
    if (ok && out)
        bytes.assign(reinterpret_cast<const char*>(out), size);
    // free on a null pointer does nothing, so this also holds when nothing was allocated.
    std::free(out);
    return bytes;
}

inline RgbPicture solidPicture(int width, int height, Rgb colour)
{
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    // Three bytes per pixel in red, green, blue order, with rows packed and no padding.
    picture.pixels.reserve(static_cast<size_t>(width) * height * 3);
    for (int i = 0; i < width * height; ++i) {
        picture.pixels.push_back(static_cast<uint8_t>(colour.red));
        picture.pixels.push_back(static_cast<uint8_t>(colour.green));
        picture.pixels.push_back(static_cast<uint8_t>(colour.blue));
    }
    return picture;
}

inline std::string encodeRgbJpeg(const RgbPicture& picture)
{
    return encodeSamples({picture.pixels.begin(), picture.pixels.end()}, picture.width, picture.height, 3, JCS_RGB);
}

inline std::string solidJpeg(int width, int height, Rgb colour)
{
    return encodeRgbJpeg(solidPicture(width, height, colour));
}

// The frame header rewritten to declare another size; the scan data stays as it was.
inline std::string withDeclaredSize(std::string jpeg, int width, int height)
{
    // Offset 2 skips the file's first marker, which has no length field.
    size_t at = 2;
    // The walk stops at any byte that is not 0xFF, or when fewer than ten bytes remain from at;
    // that keeps the writes up to at + 8 in range.
    while (at + 9 < jpeg.size() && static_cast<uint8_t>(jpeg[at]) == 0xFF) {
        const auto marker = static_cast<uint8_t>(jpeg[at + 1]);
        // The big-endian segment length counts its own two bytes but not the marker, hence the
        // step of 2 + length below.
        const size_t length = static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]);
        // Markers 0xC0 to 0xC2 are frame headers. After the length comes one precision byte, then
        // height and width as big-endian 16-bit values at at + 5 and at + 7. For example, 20000 =
        // 0x4E20 is written as 0x4E then 0x20.
        if (marker >= 0xC0 && marker <= 0xC2) {
            jpeg[at + 5] = static_cast<char>(height >> 8);
            jpeg[at + 6] = static_cast<char>(height & 0xFF);
            jpeg[at + 7] = static_cast<char>(width >> 8);
            jpeg[at + 8] = static_cast<char>(width & 0xFF);
            return jpeg;
        }
        at += 2 + length;
    }
    // Empty when no frame header was found.
    return {};
}

// A program folder with a picture folder of the given spelling holding the
// twelve style pictures, slot N a small solid picture of grey level 10 × N.
class ProgramFolder {
public:
    // m_dir is declared before m_pictures, so it is constructed first and its path is ready when
    // m_pictures is initialised; reordering the members would break this.
    explicit ProgramFolder(const std::string& pictureFolder = "Jpg") : m_pictures(m_dir.path() / pictureFolder)
    {
        std::filesystem::create_directory(m_pictures);
        // Files are named "Style<N>.jpeg" for slots 1 to kStyleCount.
        for (int slot = 1; slot <= kStyleCount; ++slot)
            writeBytes(m_pictures / ("Style" + std::to_string(slot) + ".jpeg"), slotJpeg(slot));
    }

    // Slot 3, for example, is the grey (30, 30, 30).
    static Rgb slotColour(int slot) { return {10 * slot, 10 * slot, 10 * slot}; }
    static std::string slotJpeg(int slot) { return solidJpeg(16, 8, slotColour(slot)); }

    std::u16string appDir() const { return fromUtf8(m_dir.folder()); }
    const std::filesystem::path& root() const { return m_dir.path(); }
    const std::filesystem::path& pictures() const { return m_pictures; }

private:
    TempDir m_dir;
    std::filesystem::path m_pictures;
};

// Every component within `tolerance` of the colour: JPEG is lossy even on flat areas.
inline bool allPixelsNear(const RgbPicture& picture, Rgb colour, int tolerance = 3)
{
    // A buffer that does not match its width and height fails outright instead of being read past
    // its end.
    if (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * 3)
        return false;
    const int expected[3] = {colour.red, colour.green, colour.blue};
    // i % 3 picks the expected red, green or blue for each byte; the uint8_t values promote to
    // int, so the difference may be negative before std::abs.
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        if (std::abs(picture.pixels[i] - expected[i % 3]) > tolerance)
            return false;
    return true;
}

} // namespace wenlark::test
