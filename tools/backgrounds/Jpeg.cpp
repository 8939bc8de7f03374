/*
 * Writes and reads RGB JPEG files with libjpeg. Both functions open the file through a FileCloser
 * and install an ErrorManager, whose onError formats libjpeg's message and longjmps back to the
 * setjmp point. They then stream one scanline at a time between the file and the RgbImage's packed
 * RGB rows. Each returns an empty string on success, otherwise a message naming the path.
 */
#include "backgrounds/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace wenlark::backgrounds {

namespace {

// libjpeg's default error handler calls exit(); this one jumps back so the
// caller can name the file that failed.
struct ErrorManager {
    // base must be the first member so that the jpeg_error_mgr pointer libjpeg holds can be cast
    // back to the whole ErrorManager in onError.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    // Jumps back to the setjmp in writeJpeg or readJpeg, which destroys the libjpeg struct and
    // returns the formatted message.
    std::longjmp(manager->jump, 1);
}

// Lives in the frame that calls setjmp, so returns taken after a jump still close the file.
struct FileCloser {
    std::FILE* file;
    ~FileCloser()
    {
        if (file)
            std::fclose(file);
    }
};

} // namespace

std::string writeJpeg(const std::filesystem::path& path, const RgbImage& image, int quality)
{
    FileCloser out{std::fopen(path.c_str(), "wb")};
    if (!out.file)
        return "cannot create " + path.string();

    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    // setjmp returns nonzero only when onError jumps back here.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return path.string() + ": " + errors.message;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out.file);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution colour: halved chroma shows as 16-pixel steps on the
    // smooth dark gradients.
    info.comp_info[0].h_samp_factor = 1;
    info.comp_info[0].v_samp_factor = 1;
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(image.width) * 3;
    while (info.next_scanline < info.image_height) {
        // jpeg_write_scanlines takes non-const row pointers but only reads from them; the row
        // starts at next_scanline × width × 3.
        auto* row = const_cast<JSAMPLE*>(image.rgb.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Flushing here surfaces stdio write errors before the caller is told the file was written.
    if (std::fflush(out.file) != 0 || std::ferror(out.file))
        return "cannot write " + path.string();
    return {};
}

std::string readJpeg(const std::filesystem::path& path, RgbImage& image)
{
    FileCloser in{std::fopen(path.c_str(), "rb")};
    if (!in.file)
        return "cannot open " + path.string();

    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return path.string() + ": " + errors.message;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, in.file);
    jpeg_read_header(&info, TRUE);
    // Asks for RGB output whatever colour space the file uses; this must be set after the header
    // is read and before decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    // The buffer is sized from the output dimensions, which are known only after
    // jpeg_start_decompress.
    image.rgb.assign(static_cast<size_t>(image.width) * image.height * 3, 0);
    const size_t stride = static_cast<size_t>(image.width) * 3;
    while (info.output_scanline < info.output_height) {
        JSAMPLE* row = image.rgb.data() + info.output_scanline * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return {};
}

} // namespace wenlark::backgrounds
