#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "JpegFixtures.h"
#include "style/Jpeg.h"

namespace wenlark {
namespace {

using test::allPixelsNear;
using test::encodeSamples;
using test::solidJpeg;
using test::withDeclaredSize;

// Adobe CMYK, stored inverted as Adobe applications write it (255 = no ink).
std::string cmykJpeg(int width, int height, std::vector<uint8_t> cmyk)
{
    std::vector<uint8_t> samples;
    for (int i = 0; i < width * height; ++i)
        samples.insert(samples.end(), cmyk.begin(), cmyk.end());
    return encodeSamples(samples, width, height, 4, JCS_CMYK);
}

TEST(Jpeg, DecodesEveryColourLayoutToRgb)
{
    struct Case {
        const char* what;
        std::string bytes;
        int width;
        int height;
        Rgb colour;
    };
    // clang-format off
    const Case cases[] = {
        // The usual colour picture; an odd size catches row strides and partial blocks.
        {.what = "rgb", .bytes = solidJpeg(17, 3, {200, 40, 90}), .width = 17, .height = 3, .colour = {200, 40, 90}},
        // One pixel: the smallest picture there is.
        {.what = "1x1", .bytes = solidJpeg(1, 1, {0, 255, 0}), .width = 1, .height = 1, .colour = {0, 255, 0}},
        // Grayscale comes out as three equal components, not one byte per pixel.
        {.what = "grey",
         .bytes = encodeSamples(std::vector<uint8_t>(45, 77), 9, 5, 1, JCS_GRAYSCALE),
         .width = 9,
         .height = 5,
         .colour = {77, 77, 77}},
        // libjpeg cannot turn CMYK into RGB itself.
        {.what = "cmyk", .bytes = cmykJpeg(6, 4, {255, 128, 0, 255}), .width = 6, .height = 4, .colour = {255, 128, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string& bytes = c.bytes;
        ASSERT_FALSE(bytes.empty());
        RgbPicture picture;
        const Status status = decodeJpegBytes(bytes, u"fixture.jpg", picture);
        ASSERT_TRUE(status.ok()) << toUtf8(status.message());
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_TRUE(allPixelsNear(picture, c.colour));
    }
}

TEST(Jpeg, PixelLimitIsMoreThanOneHundredMillion)
{
    struct Case {
        long long width;
        long long height;
        bool refused;
    };
    // clang-format off
    const Case cases[] = {
        {.width = 10000, .height = 10000, .refused = false}, // exactly the limit is allowed
        {.width = 10001, .height = 10000, .refused = true},  // one row over
        {.width = 100000000, .height = 1, .refused = false}, // the product counts, not a side
        {.width = 65535, .height = 65535, .refused = true},  // the largest JPEG; no overflow
        {.width = 0, .height = 0, .refused = false},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(exceedsPictureLimit(c.width, c.height), c.refused) << c.width << " x " << c.height;
}

TEST(Jpeg, RefusesAHugeDeclaredPictureBeforeDecoding)
{
    const std::string huge = withDeclaredSize(solidJpeg(16, 16, {1, 2, 3}), 20000, 20000);
    ASSERT_FALSE(huge.empty());
    RgbPicture picture = test::solidPicture(2, 2, {9, 9, 9});
    const RgbPicture before = picture;
    const Status status = decodeJpegBytes(huge, u"/pics/huge.jpg", picture);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.message().find(u"/pics/huge.jpg"), std::u16string::npos);
    EXPECT_NE(status.message().find(u"20000 × 20000"), std::u16string::npos);
    // A failed decode leaves the caller's picture alone.
    EXPECT_EQ(picture.pixels, before.pixels);
    EXPECT_EQ(picture.width, 2);
}

// Every malformed input ends in a clean failure naming the file, or (for data
// libjpeg can step over) a picture of the declared size; never a crash or exit.
TEST(Jpeg, MalformedInputsFailCleanly)
{
    const std::string good = solidJpeg(40, 24, {120, 60, 30});
    ASSERT_GT(good.size(), 200u);

    std::vector<std::pair<std::string, std::string>> inputs = {
        {"empty", ""},
        {"start marker only", "\xFF\xD8"},
        {"png signature", std::string("\x89PNG\r\n\x1A\n", 8)},
        {"text", "this is not a picture"},
        {"zero-sized frame", withDeclaredSize(good, 0, 0)},
        {"frame wider than its data", withDeclaredSize(good, 4000, 3000)},
    };
    std::mt19937 random(20240611);
    for (int round = 0; round < 20; ++round) {
        std::string bytes(1 + random() % 2000, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        inputs.emplace_back("random bytes", bytes);
        // The start of a JPEG, then noise: fails somewhere inside the markers.
        inputs.emplace_back("noise after start", "\xFF\xD8" + bytes);
    }
    for (size_t cut = 0; cut < good.size(); cut += 7)
        inputs.emplace_back("truncated at " + std::to_string(cut), good.substr(0, cut));
    for (int round = 0; round < 30; ++round) {
        std::string flipped = good;
        flipped[random() % flipped.size()] = static_cast<char>(random());
        inputs.emplace_back("one byte changed", flipped);
    }

    for (const auto& [what, bytes] : inputs) {
        SCOPED_TRACE(what);
        RgbPicture picture;
        const Status status = decodeJpegBytes(bytes, u"bad.jpg", picture);
        if (status.ok()) {
            EXPECT_GT(picture.width, 0);
            EXPECT_EQ(picture.pixels.size(), static_cast<size_t>(picture.width) * picture.height * 3);
        } else {
            EXPECT_NE(status.message().find(u"\"bad.jpg\""), std::u16string::npos) << toUtf8(status.message());
            EXPECT_TRUE(picture.empty());
        }
    }
}

TEST(Jpeg, DecodesFilesAndNamesTheOnesItCannotRead)
{
    test::TempDir dir;
    const std::u16string good = fromUtf8(dir.folder()) + u"好.jpg";
    test::writeBytes(toPath(good), solidJpeg(5, 5, {10, 20, 30}));
    RgbPicture picture;
    ASSERT_TRUE(decodeJpegFile(good, picture).ok());
    EXPECT_TRUE(allPixelsNear(picture, {10, 20, 30}));

    const std::u16string missing = fromUtf8(dir.folder()) + u"missing.jpg";
    const Status status = decodeJpegFile(missing, picture);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message().rfind(u"Cannot open file \"" + missing + u"\". ", 0), 0u);
    // A folder is not a picture either.
    EXPECT_FALSE(decodeJpegFile(fromUtf8(dir.folder()), picture).ok());
}

TEST(Jpeg, ThumbnailsTakeTheSmallestEighthThatStillCoversTheSide)
{
    struct Case {
        const char* what;
        std::string bytes;
        int minimumSide;
        int width;
        int height;
        Rgb colour;
    };
    // clang-format off
    const Case cases[] = {
        {.what = "1/8 already covers 66", .bytes = solidJpeg(800, 600, {30, 140, 60}), .minimumSide = 66,
         .width = 100, .height = 75, .colour = {30, 140, 60}},
        // 1/8 would give 80 x 50: the short side decides.
        {.what = "2/8 for the short side", .bytes = solidJpeg(640, 400, {90, 90, 200}), .minimumSide = 66,
         .width = 160, .height = 100, .colour = {90, 90, 200}},
        // Not only halvings: 6/8 of 100 is the first eighth that reaches 66.
        {.what = "6/8", .bytes = solidJpeg(100, 100, {250, 250, 250}), .minimumSide = 66,
         .width = 75, .height = 75, .colour = {250, 250, 250}},
        {.what = "too small for any scale: full size", .bytes = solidJpeg(50, 40, {5, 5, 5}), .minimumSide = 66,
         .width = 50, .height = 40, .colour = {5, 5, 5}},
        // Sizes round up, so an odd picture keeps at least one pixel.
        {.what = "odd size at 1/8", .bytes = solidJpeg(17, 3, {200, 40, 90}), .minimumSide = 1,
         .width = 3, .height = 1, .colour = {200, 40, 90}},
        {.what = "no minimum: 1/8", .bytes = solidJpeg(64, 64, {0, 0, 0}), .minimumSide = 0,
         .width = 8, .height = 8, .colour = {0, 0, 0}},
        // The CMYK row buffer must follow the scaled width, not the picture's.
        {.what = "cmyk at 2/8", .bytes = cmykJpeg(64, 32, {255, 128, 0, 255}), .minimumSide = 8,
         .width = 16, .height = 8, .colour = {255, 128, 0}},
    };
    // clang-format on
    test::TempDir dir;
    const std::u16string path = fromUtf8(dir.folder()) + u"Style1.jpeg";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeBytes(toPath(path), c.bytes);
        RgbPicture picture;
        const Status status = decodeJpegThumbnail(path, c.minimumSide, picture);
        ASSERT_TRUE(status.ok()) << toUtf8(status.message());
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_TRUE(allPixelsNear(picture, c.colour, 4));
    }
}

TEST(Jpeg, ThumbnailsOfBrokenFilesFailAndLeaveThePictureAlone)
{
    test::TempDir dir;
    const std::u16string path = fromUtf8(dir.folder()) + u"Style2.jpeg";
    const std::string good = solidJpeg(64, 48, {5, 6, 7});
    const std::string inputs[] = {
        "\xFF\xD8 broken",
        good.substr(0, 100), // cut inside the header
        withDeclaredSize(good, 20000, 20000),
    };
    for (const std::string& bytes : inputs) {
        test::writeBytes(toPath(path), bytes);
        RgbPicture picture = test::solidPicture(2, 2, {1, 1, 1});
        const Status status = decodeJpegThumbnail(path, 66, picture);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.message().find(u"\"" + path + u"\""), std::u16string::npos) << toUtf8(status.message());
        EXPECT_EQ(picture.width, 2);
    }
    RgbPicture picture;
    EXPECT_FALSE(decodeJpegThumbnail(fromUtf8(dir.folder()) + u"missing.jpeg", 66, picture).ok());
}

} // namespace
} // namespace wenlark
