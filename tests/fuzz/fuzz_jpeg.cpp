// A decoded JPEG holds exactly width × height RGB pixels within the picture
// limit; a refused one leaves the picture as it was.
#include "FuzzInput.h"
#include "style/Jpeg.h"

using namespace wenlark;
using namespace wenlark::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RgbPicture picture;
    picture.width = 3;
    picture.height = 2;
    picture.pixels.assign(18, 0x5A);
    const RgbPicture earlier = picture;

    const Status status = decodeJpegBytes(bytes, u"fuzz.jpg", picture);
    if (status.ok()) {
        FUZZ_CHECK(picture.width > 0 && picture.height > 0);
        FUZZ_CHECK(!exceedsPictureLimit(picture.width, picture.height));
        FUZZ_CHECK(static_cast<std::size_t>(picture.width) * picture.height * 3 == picture.pixels.size());
    } else {
        FUZZ_CHECK(picture.width == earlier.width && picture.height == earlier.height);
        FUZZ_CHECK(picture.pixels == earlier.pixels);
    }
    return 0;
}
