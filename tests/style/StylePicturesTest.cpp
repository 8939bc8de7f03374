#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "JpegFixtures.h"
#include "settings/StyleKeys.h"
#include "style/StylePictures.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;
using test::ProgramFolder;

TEST(StylePictures, StartUpChecksFindTheFolderAndNamesInAnyCase)
{
    struct Case {
        const char* what;
        const char* folder;       // spelling of the picture folder; nullptr: none
        int missingSlot;          // 0: all twelve present
        const char* renamedSlot7; // another spelling of Style7.jpeg, or nullptr
        PictureFolderCheck expected;
    };
    // clang-format off
    const Case cases[] = {
        {.what = "complete",
         .folder = "Jpg",
         .missingSlot = 0,
         .renamedSlot7 = nullptr,
         .expected = PictureFolderCheck::Complete},
        // The program also spells the folder "JPG"; an exact-case lookup would miss it.
        {.what = "capitals",
         .folder = "JPG",
         .missingSlot = 0,
         .renamedSlot7 = nullptr,
         .expected = PictureFolderCheck::Complete},
        {.what = "file names in other case",
         .folder = "jpg",
         .missingSlot = 0,
         .renamedSlot7 = "STYLE7.JPEG",
         .expected = PictureFolderCheck::Complete},
        {.what = "no folder",
         .folder = nullptr,
         .missingSlot = 0,
         .renamedSlot7 = nullptr,
         .expected = PictureFolderCheck::MissingFolder},
        // One missing file in the middle: every slot is tested, not just the first.
        {.what = "no Style7",
         .folder = "Jpg",
         .missingSlot = 7,
         .renamedSlot7 = nullptr,
         .expected = PictureFolderCheck::MissingPicture},
        {.what = "no Style12",
         .folder = "Jpg",
         .missingSlot = 12,
         .renamedSlot7 = nullptr,
         .expected = PictureFolderCheck::MissingPicture},
        // "Style7.jpg" is a background for the list, not slot 7's picture.
        {.what = "wrong extension",
         .folder = "Jpg",
         .missingSlot = 0,
         .renamedSlot7 = "Style7.jpg",
         .expected = PictureFolderCheck::MissingPicture},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder program(c.folder ? c.folder : "Jpg");
        if (!c.folder)
            fs::remove_all(program.pictures());
        if (c.missingSlot)
            fs::remove(program.pictures() / ("Style" + std::to_string(c.missingSlot) + ".jpeg"));
        if (c.renamedSlot7)
            fs::rename(program.pictures() / "Style7.jpeg", program.pictures() / c.renamedSlot7);
        EXPECT_EQ(checkStylePictures(program.appDir()), c.expected);
    }
}

TEST(StylePictures, AFileNamedJpgIsNotThePictureFolder)
{
    ProgramFolder program("Jpg");
    fs::remove_all(program.pictures());
    test::writeBytes(program.root() / "JPG", "not a folder");
    EXPECT_EQ(checkStylePictures(program.appDir()), PictureFolderCheck::MissingFolder);
}

TEST(StylePictures, StartUpMessages)
{
    const std::u16string appDir = u"/opt/wenlark/";
    EXPECT_EQ(pictureFolderMessage(PictureFolderCheck::MissingFolder, appDir),
              u"/opt/wenlark/Jpg/\n目录不存在，无法读取背景文件！");
    // The message names the whole range, not the missing file.
    EXPECT_EQ(pictureFolderMessage(PictureFolderCheck::MissingPicture, appDir),
              u"缺失背景文件 \n/opt/wenlark/Jpg/Style1～12.jpeg ，\n请补全！");
    EXPECT_TRUE(pictureFolderMessage(PictureFolderCheck::Complete, appDir).empty());
}

TEST(StylePictures, SlotPathsUseTheRealSpelling)
{
    ProgramFolder program("JPG");
    fs::rename(program.pictures() / "Style3.jpeg", program.pictures() / "style3.JPEG");
    fs::remove(program.pictures() / "Style4.jpeg");
    const std::u16string appDir = program.appDir();

    EXPECT_EQ(stylePicturePath(appDir, 3), appDir + u"JPG/style3.JPEG");
    EXPECT_EQ(findStylePicture(appDir, 3), appDir + u"JPG/style3.JPEG");
    // A missing file is named where it belongs, in the folder that exists.
    EXPECT_EQ(stylePicturePath(appDir, 4), appDir + u"JPG/Style4.jpeg");
    EXPECT_FALSE(findStylePicture(appDir, 4).has_value());
    // Style1.jpeg must not be taken for Style12.jpeg or the other way round.
    EXPECT_EQ(stylePicturePath(appDir, 12), appDir + u"JPG/Style12.jpeg");

    fs::remove_all(program.pictures());
    EXPECT_EQ(stylePicturePath(appDir, 4), appDir + u"Jpg/Style4.jpeg");
}

TEST(StylePictures, LoadingReadsEveryTileFlagAndDecodesNothing)
{
    ProgramFolder program;
    const std::u16string appDir = program.appDir();
    // Not decoded at start-up, so not reported there either.
    test::writeBytes(program.pictures() / "Style4.jpeg", "\xFF\xD8 broken");

    ReadingState state;
    state.AppDir = appDir;
    state.Settings = IniFile(appDir + u"Wenlark.ini");
    // Tile flags are clamped to 0..1; a missing key is 0.
    ASSERT_TRUE(state.Settings.writeInteger(u"Page", u"PicTile05", 5).ok());
    ASSERT_TRUE(state.Settings.writeInteger(u"Page", u"PicTile06", -3).ok());
    ASSERT_TRUE(state.Settings.writeInteger(u"Page", u"PicTile12", 1).ok());
    state.StyleTiled.fill(7);

    loadStylePictures(state);

    ASSERT_NE(state.StyleJpegs, nullptr);
    for (int slot = 1; slot <= kStyleCount; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(state.StyleJpegs->held(slot));
        EXPECT_TRUE(state.StyleBitmaps[slot].empty());
        const int expectedTile = slot == 5 || slot == 12 ? 1 : 0;
        EXPECT_EQ(state.StyleTiled[slot], expectedTile);
    }
}

// Decoded ahead at start-up: the slot the settings file names, read as the
// window reads it (clamped, slot 1 without a file), from its picture file.
TEST(StylePictures, DecodesAheadTheSlotTheSettingsFileNames)
{
    struct Case {
        const char* settings; // nullptr: no settings file
        int slot;
    };
    const Case cases[] = {
        {nullptr, 1},
        {"[Style]\r\nuse=3\r\n", 3},
        {"[style]\r\nUSE=12\r\n", 12},
        {"[Style]\r\nuse=40\r\n", kStyleCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "no settings file");
        ProgramFolder program;
        if (c.settings)
            test::writeBytes(program.root() / "Wenlark.ini", c.settings);
        const DecodedPicture ahead = decodeCurrentStylePicture(program.appDir());
        ASSERT_TRUE(ahead.usable);
        EXPECT_EQ(ahead.slot, c.slot);
        EXPECT_EQ(ahead.path, stylePicturePath(program.appDir(), c.slot));
        EXPECT_EQ(ahead.bytes, ProgramFolder::slotJpeg(c.slot));
        EXPECT_TRUE(test::allPixelsNear(ahead.picture, ProgramFolder::slotColour(c.slot)));
    }
}

} // namespace
} // namespace wenlark
