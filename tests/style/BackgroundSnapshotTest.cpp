/*
 * Checks the background snapshot file. writeBackgroundSnapshot stores a picture summary, a shape
 * and device pixels under a path. readBackgroundSnapshot returns them only when it is given the
 * same picture bytes and maker text and the file is intact. The first test writes once, reads the
 * snapshot back, then writes the saved bytes again with one change at a time and expects every
 * read to fail, ending with the file removed. The second shows that a pixel buffer one byte short
 * is refused and leaves no file.
 */
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Utf.h"
#include "style/BackgroundSnapshot.h"

namespace wenlark {
namespace {

// The snapshot is keyed on these bytes and this text; a read with either changed must return
// nothing.
constexpr std::string_view kPicture = "\xFF\xD8 the picture file's bytes \xFF\xD9";
constexpr std::string_view kMaker = "scaling 1\nlibjpeg 123\nQt 456\navx2";
const SnapshotShape kShape{3, 2, 1500, 5, 3};
const PictureSummary kSummary{1920, 1200, {201, 180, 9}};

// Builds four bytes per device pixel, with byte i holding i * 7 + 1 truncated to a char, so a
// dropped or shifted byte changes the content.
std::string pixelsOf(const SnapshotShape& shape)
{
    std::string pixels;
    for (int i = 0; i < shape.deviceWidth * shape.deviceHeight * 4; ++i)
        pixels.push_back(static_cast<char>(i * 7 + 1));
    return pixels;
}

TEST(BackgroundSnapshot, IsReadBackOnlyForTheBytesAndTheMakerItWasMadeBy)
{
    test::TempDir dir;
    // The cache folder is made by the first write.
    const std::filesystem::path file = dir.path() / ".cache" / "background";
    const std::u16string path = fromPath(file);
    ASSERT_TRUE(writeBackgroundSnapshot(path, kPicture, kMaker, kSummary, kShape, pixelsOf(kShape)).ok());

    const std::optional<BackgroundSnapshot> read = readBackgroundSnapshot(path, kPicture, kMaker);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->picture, kSummary);
    EXPECT_EQ(read->shape, kShape);
    EXPECT_EQ(std::string(read->pixels.begin(), read->pixels.end()), pixelsOf(kShape));

    // The bytes as written, copied fresh for each case so the damages never add up.
    const std::string saved = test::readBytes(file);
    struct Case {
        const char* name;
        std::string picture;
        std::string maker;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"the picture file changed", std::string(kPicture) + "x", std::string(kMaker), {}},
        {"another library made it", std::string(kPicture), "scaling 1\nlibjpeg 124\nQt 456\navx2", {}},
        {"cut short", std::string(kPicture), std::string(kMaker), [](std::string& f) { f.pop_back(); }},
        {"a byte more", std::string(kPicture), std::string(kMaker), [](std::string& f) { f.push_back('\0'); }},
        {"not a snapshot", std::string(kPicture), std::string(kMaker), [](std::string& f) { f[0] = 'X'; }},
        // A device width of 0xFFFFFF05: far beyond any screen, and its pixels would overflow.
        {"a size beyond any screen", std::string(kPicture), std::string(kMaker),
         [](std::string& f) {
             // The device width field starts at 8 + 8 * 4: after 8 leading bytes and eight 4-byte
             // fields. Its bytes 1 to 3 become 0xFF while byte 0 keeps the 5, which gives the
             // 0xFFFFFF05 of the comment above.
             f[8 + 8 * 4 + 3] = '\xFF';
             f[8 + 8 * 4 + 2] = '\xFF';
             f[8 + 8 * 4 + 1] = '\xFF';
         }},
        {"a picture of no width", std::string(kPicture), std::string(kMaker),
         [](std::string& f) { f.replace(8 + 2 * 4, 4, std::string(4, '\0')); }},
        {"a colour beyond 0xFFFFFF", std::string(kPicture), std::string(kMaker),
         [](std::string& f) { f[8 + 4 * 4 + 3] = '\x01'; }},
        {"empty", std::string(kPicture), std::string(kMaker), [](std::string& f) { f.clear(); }},
    };
    // Each case writes its damaged copy over the file and expects no snapshot. The first two cases
    // leave the bytes intact and change only the key passed to the read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = saved;
        if (c.damage)
            c.damage(damaged);
        test::writeBytes(file, damaged);
        EXPECT_FALSE(readBackgroundSnapshot(path, c.picture, c.maker));
    }
    // With the file gone, the read also yields an empty optional.
    std::filesystem::remove(file);
    EXPECT_FALSE(readBackgroundSnapshot(path, kPicture, kMaker));
}

TEST(BackgroundSnapshot, PixelsThatDoNotFillTheShapeAreNotWritten)
{
    test::TempDir dir;
    const std::u16string path = fromPath(dir.path() / "background");
    std::string pixels = pixelsOf(kShape);
    // One byte short of deviceWidth * deviceHeight * 4.
    pixels.pop_back();
    EXPECT_FALSE(writeBackgroundSnapshot(path, kPicture, kMaker, kSummary, kShape, pixels).ok());
    // A refused write must not create the file at all.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "background"));
}

} // namespace
} // namespace wenlark
