/*
 * Reads whole files and decodes JPEG data with libjpeg into 3-byte RGB pictures. decodeJpeg is the
 * one path behind the three public entry points. It prepares a Decoder whose error handler jumps
 * instead of ending the process, then calls readHeader, chooseOutputSize and readScanlines in that
 * order; each of these sets its own jump target, so a libjpeg error returns false from the step
 * that failed, and the caller turns the stored message into a Status. Colour space, the pixel
 * limit and all allocations are settled between those steps, outside any jump region, and the
 * result reaches `picture` only after the last step succeeds.
 */
#include "style/Jpeg.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>

#include "base/FileDescriptor.h"
#include "base/FileMessages.h"
#include "base/LibraryIdentity.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

// libjpeg's own error_exit ends the process; this one jumps back into the
// function that called libjpeg, which then reports the message.
struct JpegErrors {
    // Must stay the first member: libjpeg keeps only a pointer to this jpeg_error_mgr, and
    // jumpOnError casts that pointer back to the whole JpegErrors.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    // Filled just before a jump, or directly by readScanlines; decodeJpeg reads it after a step
    // returns false.
    char message[JMSG_LENGTH_MAX];
};

// Installed as error_exit, so it must not return to libjpeg. It lands on the setjmp of whichever
// step is running.
void jumpOnError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    // Makes that setjmp return 1, so the step returns false with `message` already formatted.
    std::longjmp(errors->jump, 1);
}

// Warnings (corrupt data libjpeg steps over) are counted, never printed.
void countWarnings(j_common_ptr info, int level)
{
    // libjpeg passes -1 for a warning and 0 or more for trace output; only warnings are counted,
    // and nothing is printed.
    if (level < 0)
        ++info->err->num_warnings;
}

// Everything libjpeg touches between a setjmp and its longjmp lives here, in
// plain C structures: no object with a destructor is skipped by the jump.
struct Decoder {
    // make_unique value-initialises both members, so every field starts at zero.
    jpeg_decompress_struct info;
    JpegErrors errors;
};

// Rgb also covers grayscale and YCbCr sources, which libjpeg converts to RGB itself; both CMYK
// kinds are converted here, row by row.
enum class SourceColours { Rgb, Cmyk, InvertedCmyk };

bool readHeader(Decoder& decoder, const unsigned char* data, unsigned long size)
{
    // A jump target is only valid while its function runs, so each step sets its own before
    // calling libjpeg; after this function returns, the buffer points at a dead frame until the
    // next step sets it again.
    if (setjmp(decoder.errors.jump))
        return false;
    // Creation can itself raise an error, so it stays inside the jump region.
    jpeg_create_decompress(&decoder.info);
    jpeg_mem_src(&decoder.info, data, size);
    // TRUE requires an image; a stream that holds only tables is reported as an error.
    jpeg_read_header(&decoder.info, TRUE);
    return true;
}

// Inverted CMYK is what Adobe applications write: 255 means no ink.
void cmykRowToRgb(const JSAMPLE* cmyk, uint8_t* rgb, JDIMENSION width, SourceColours colours)
{
    // Reads four samples and writes three per pixel; `rgb` must hold 3 × width bytes.
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        // Plain CMYK is flipped so that, in both kinds, 255 means no ink; each channel is then the
        // product of its value and k, scaled back to 0..255.
        if (colours == SourceColours::Cmyk) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Adding 127 rounds to nearest: c = 255, k = 128 gives (32640 + 127) / 255 = 128.
        rgb[0] = static_cast<uint8_t>((c * k + 127) / 255);
        rgb[1] = static_cast<uint8_t>((m * k + 127) / 255);
        rgb[2] = static_cast<uint8_t>((y * k + 127) / 255);
    }
}

// Picks the output size before anything is allocated for it: full size, or
// the smallest eighth that still gives `minimumSide` in both directions.
bool chooseOutputSize(Decoder& decoder, SourceColours colours, int minimumSide)
{
    if (setjmp(decoder.errors.jump))
        return false;
    jpeg_decompress_struct& info = decoder.info;
    // CMYK sources are asked for as CMYK, because cmykRowToRgb does their conversion.
    info.out_color_space = colours == SourceColours::Rgb ? JCS_RGB : JCS_CMYK;
    info.scale_num = 1;
    info.scale_denom = 1;
    // Zero means full size; the file and byte entry points pass 0, the thumbnail passes at least
    // 1.
    if (minimumSide > 0) {
        const auto side = static_cast<JDIMENSION>(minimumSide);
        info.scale_denom = 8;
        // Tries 1/8 up to 7/8. If none is big enough, the loop ends with scale_num 8, which is
        // full size. For 4000 × 3000 and minimumSide 400: 1/8 gives 500 × 375, too low; 2/8 gives
        // 1000 × 750 and stops.
        for (info.scale_num = 1; info.scale_num < 8; ++info.scale_num) {
            jpeg_calc_output_dimensions(&info);
            if (info.output_width >= side && info.output_height >= side)
                break;
        }
    }
    // Fills the output size for the final scale, which the loop has not done when minimumSide is
    // 0.
    jpeg_calc_output_dimensions(&info);
    return true;
}

bool readScanlines(Decoder& decoder, uint8_t* pixels, JSAMPLE* cmykRow, SourceColours colours)
{
    if (setjmp(decoder.errors.jump))
        return false;
    jpeg_decompress_struct& info = decoder.info;
    // Kept so the size the buffers were allocated for can be compared after jpeg_start_decompress
    // recomputes it.
    const JDIMENSION width = info.output_width;
    const JDIMENSION height = info.output_height;
    jpeg_start_decompress(&info);
    const int components = colours == SourceColours::Rgb ? 3 : 4;
    // libjpeg gives 3 components for RGB output and 4 for CMYK; anything else would overrun the
    // rows.
    if (info.output_width != width || info.output_height != height || info.output_components != components) {
        // The buffers were sized for the size chosen; never write past them.
        std::snprintf(decoder.errors.message, sizeof decoder.errors.message, "unexpected output layout");
        // Returns false without a jump; the message set above is what the caller reports.
        return false;
    }
    // Straight into the picture's own rows: no second buffer, no copy.
    const size_t stride = static_cast<size_t>(info.output_width) * 3;
    while (info.output_scanline < info.output_height) {
        uint8_t* target = pixels + static_cast<size_t>(info.output_scanline) * stride;
        // RGB rows are decoded straight into the target; CMYK rows go to the scratch row of 4 ×
        // width bytes and are converted from there.
        JSAMPROW row = colours == SourceColours::Rgb ? target : cmykRow;
        // Asks for one row per call, so `row` needs only one pointer.
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break; // cannot happen with a memory source, which never suspends
        if (colours != SourceColours::Rgb)
            cmykRowToRgb(cmykRow, target, info.output_width, colours);
    }
    // Still inside the jump region, since finishing can raise an error too.
    jpeg_finish_decompress(&info);
    return true;
}

// The source name is quoted inside the message; `reason` follows it.
Status decodeFailure(std::u16string_view name, std::u16string_view reason)
{
    std::u16string message = u"\"";
    message += name;
    message += u"\" 不是可用的 JPEG 图片：";
    message += reason;
    return Status::failure(std::move(message));
}

} // namespace

// Strictly greater: 10000 × 10000, exactly kMaxPicturePixels, is accepted.
bool exceedsPictureLimit(long long width, long long height)
{
    // JPEG sides are at most 65535, so the product cannot overflow.
    return width * height > kMaxPicturePixels;
}

Status readFileBytes(const FilePath& path, std::string& bytes)
{
    // Every failure uses the same message, built from the path and the errno given.
    const auto failure = [&path](int error) { return Status::failure(cannotOpenFileMessage(path.text(), error)); };
    // O_CLOEXEC keeps the descriptor out of any child process.
    FileDescriptor file(::open(path.native().c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return failure(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return failure(errno);
    // Opening a directory read-only succeeds, so it is refused here with EISDIR rather than at the
    // read.
    if (S_ISDIR(info.st_mode))
        return failure(EISDIR);
    std::string content;
    try {
        // Pre-sized from the reported size; a size of 0 or less starts empty, and the loop grows
        // the buffer.
        content.resize(info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0);
    } catch (const std::bad_alloc&) {
        return failure(ENOMEM);
    }
    size_t filled = 0;
    for (;;) {
        if (filled == content.size())
            content.resize(content.size() + 65536); // the file grew, or reports no size
        const ssize_t got = ::read(file.get(), content.data() + filled, content.size() - filled);
        if (got < 0) {
            // An interrupted read is retried, not reported.
            if (errno == EINTR)
                continue;
            return failure(errno);
        }
        // A read of zero bytes is end of file.
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    content.resize(filled);
    // Only reached on success, so after any failure `bytes` is left as it was.
    bytes = std::move(content);
    return Status::success();
}

// The UTF-16 path is turned into a FilePath and read through the overload above.
Status readFileBytes(const std::u16string& path, std::string& bytes)
{
    return readFileBytes(FilePath::fromText(path), bytes);
}

namespace {

Status decodeJpeg(std::string_view bytes, std::u16string_view sourceName, int minimumSide, RgbPicture& picture)
{
    // Empty input is refused before libjpeg sees it, with a message of its own.
    if (bytes.empty())
        return decodeFailure(sourceName, u"文件是空的");

    auto decoder = std::make_unique<Decoder>(); // zeroed, so destroying it before creation is safe
    // The error manager must be in place before jpeg_create_decompress, which can already report
    // errors.
    decoder->info.err = jpeg_std_error(&decoder->errors.base);
    // Set after jpeg_std_error, which fills in libjpeg's defaults.
    decoder->errors.base.error_exit = jumpOnError;
    decoder->errors.base.emit_message = countWarnings;
    // Runs jpeg_destroy_decompress on every return, including after a jump. Being declared after
    // `decoder`, it is destroyed first, while the Decoder still exists.
    struct Destroy {
        Decoder& decoder;
        ~Destroy() { jpeg_destroy_decompress(&decoder.info); }
    } destroy{*decoder};

    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!readHeader(*decoder, data, static_cast<unsigned long>(bytes.size())))
        return decodeFailure(sourceName, fromUtf8(decoder->errors.message));

    const jpeg_decompress_struct& info = decoder->info;
    SourceColours colours = SourceColours::Rgb;
    // Grayscale, RGB and YCbCr stay Rgb, since libjpeg converts them. Any colour space not listed
    // is refused.
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_RGB:
    case JCS_YCbCr: break;
    case JCS_CMYK:
    // When libjpeg reports saw_Adobe_marker, the samples are taken as inverted CMYK.
    case JCS_YCCK: colours = info.saw_Adobe_marker ? SourceColours::InvertedCmyk : SourceColours::Cmyk; break;
    default: return decodeFailure(sourceName, u"不支持的颜色空间");
    }

    const long long width = info.image_width;
    const long long height = info.image_height;
    // Checked against the full declared size, before scaling, so even a thumbnail of an oversized
    // file is refused.
    if (exceedsPictureLimit(width, height))
        return decodeFailure(sourceName, u"图片有 " + fromUtf8(std::to_string(width)) + u" × " +
                                             fromUtf8(std::to_string(height)) + u" 像素，超过 1 亿像素的上限");

    if (!chooseOutputSize(*decoder, colours, minimumSide))
        return decodeFailure(sourceName, fromUtf8(decoder->errors.message));
    // The scaled size chosen above; the buffers are sized from it.
    const long long outputWidth = info.output_width;
    const long long outputHeight = info.output_height;

    RgbPicture decoded;
    std::vector<JSAMPLE> cmykRow;
    try {
        // At most 100 million pixels × 3, computed in long long, so the size cannot overflow.
        decoded.pixels.resize(static_cast<size_t>(outputWidth * outputHeight * 3)); // left uninitialised
        if (colours != SourceColours::Rgb)
            cmykRow.resize(static_cast<size_t>(outputWidth) * 4);
    } catch (const std::bad_alloc&) {
        return decodeFailure(sourceName, u"内存不足");
    }
    // `decoded` is local, so a failure here leaves the caller's picture untouched.
    if (!readScanlines(*decoder, decoded.pixels.data(), cmykRow.data(), colours))
        return decodeFailure(sourceName, fromUtf8(decoder->errors.message));
    decoded.width = static_cast<int>(outputWidth);
    decoded.height = static_cast<int>(outputHeight);
    // A fresh revision marks these pixels as different from any picture made before.
    decoded.revision = nextPictureRevision();
    picture = std::move(decoded);
    return Status::success();
}

} // namespace

Status decodeJpegBytes(std::string_view bytes, std::u16string_view sourceName, RgbPicture& picture)
{
    return decodeJpeg(bytes, sourceName, 0, picture);
}

Status decodeJpegFile(const std::u16string& path, RgbPicture& picture)
{
    std::string bytes;
    if (Status read = readFileBytes(path, bytes); !read.ok())
        return read;
    return decodeJpeg(bytes, path, 0, picture);
}

Status decodeJpegThumbnail(const std::u16string& path, int minimumSide, RgbPicture& picture)
{
    std::string bytes;
    if (Status read = readFileBytes(path, bytes); !read.ok())
        return read;
    // Forces at least 1, so the scaling path always runs; minimumSide 0 or below gives the
    // smallest scale, 1/8.
    return decodeJpeg(bytes, path, std::max(minimumSide, 1), picture);
}

std::string jpegDecoderIdentity()
{
    // Passes the address of a libjpeg entry point, so the identity is that of the file holding the
    // code this process actually runs.
    return libraryFileIdentity(reinterpret_cast<const void*>(&jpeg_read_header));
}

} // namespace wenlark
