#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "JpegFixtures.h"
#include "style/PictureRestore.h"
#include "style/StylePictures.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;

// For example, slot 7 gives "Style7.jpeg".
std::string slotName(int slot)
{
    return "Style" + std::to_string(slot) + ".jpeg";
}

// Nothing but the pictures: no copy under a hidden name was left behind.
bool onlyStylePictures(const fs::path& folder)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // Any entry whose name starts with a dot counts as a leftover copy and fails the check.
        if (entry.path().filename().string().starts_with("."))
            return false;
    }
    return true;
}

TEST(PictureRestore, MissingPicturesComeBackFromTheInstalledSet)
{
    struct Case {
        const char* what;
        void (*damage)(const fs::path& pictures);
        // False when the whole folder is removed: slot 3's replacement goes with it, so the
        // installed picture must come back instead.
        bool userChoiceKept; // slot 3, which the user had replaced
    };
    // clang-format off
    const Case cases[] = {
        {.what = "one picture gone",
         .damage = [](const fs::path& pictures) { fs::remove(pictures / slotName(7)); },
         .userChoiceKept = true},
        {.what = "the picture folder gone",
         .damage = [](const fs::path& pictures) { fs::remove_all(pictures); },
         .userChoiceKept = false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::ProgramFolder installed;
        // Slot 7's installed picture is made read-only so the test can see whether the restored
        // copy carries that permission over.
        fs::permissions(installed.pictures() / slotName(7), fs::perms::all & ~fs::perms::owner_write);
        const test::ProgramFolder user;
        // The user's own choice for slot 3 must survive the mending.
        test::writeBytes(user.pictures() / slotName(3), test::solidJpeg(8, 8, {200, 0, 0}));
        // Read back after writing so the later expectation compares exact bytes.
        const std::string chosen = test::readBytes(user.pictures() / slotName(3));
        c.damage(user.pictures());

        ASSERT_TRUE(restoreMissingStylePictures(user.appDir(), installed.appDir()).ok());
        EXPECT_EQ(checkStylePictures(user.appDir()), PictureFolderCheck::Complete);
        EXPECT_EQ(test::readBytes(user.pictures() / slotName(7)), test::ProgramFolder::slotJpeg(7));
        // The installed picture is read-only; the user's copy must not be.
        EXPECT_NE(fs::status(user.pictures() / slotName(7)).permissions() & fs::perms::owner_write, fs::perms::none);
        EXPECT_EQ(test::readBytes(user.pictures() / slotName(3)),
                  c.userChoiceKept ? chosen : test::ProgramFolder::slotJpeg(3));
        EXPECT_TRUE(onlyStylePictures(user.pictures()));
    }
}

TEST(PictureRestore, APictureInAnotherCaseIsNotMissing)
{
    const test::ProgramFolder installed;
    const test::ProgramFolder user("JPG");
    // Slot 5 now exists only as "STYLE5.JPEG"; a lookup that matches case exactly would see it as
    // missing.
    fs::rename(user.pictures() / slotName(5), user.pictures() / "STYLE5.JPEG");

    ASSERT_TRUE(restoreMissingStylePictures(user.appDir(), installed.appDir()).ok());
    // The restore must use the existing picture folder and not create one named "Jpg" beside it.
    EXPECT_FALSE(fs::exists(user.root() / "Jpg")) << "a second picture folder was made";
    EXPECT_FALSE(fs::exists(user.pictures() / slotName(5))) << "slot 5 was copied beside the user's own";
}

TEST(PictureRestore, WhatTheInstalledSetLacksStaysMissing)
{
    const test::ProgramFolder installed;
    const test::ProgramFolder user;
    // Slot 9 is gone from both folders, while slot 2 is gone only from the user's.
    fs::remove(installed.pictures() / slotName(9));
    fs::remove(user.pictures() / slotName(9));
    fs::remove(user.pictures() / slotName(2));

    ASSERT_TRUE(restoreMissingStylePictures(user.appDir(), installed.appDir()).ok());
    // Slot 2 comes back and the restore still reports success although slot 9 cannot be restored.
    EXPECT_TRUE(fs::exists(user.pictures() / slotName(2)));
    // The start-up check then ends the program with its message, as it always has.
    EXPECT_EQ(checkStylePictures(user.appDir()), PictureFolderCheck::MissingPicture);
}

TEST(PictureRestore, AFolderThatCannotBeMadeIsReported)
{
    const test::ProgramFolder installed;
    const test::ProgramFolder user;
    fs::remove_all(user.pictures());
    // A plain file at the picture folder's path makes creating that folder fail.
    test::writeBytes(user.root() / "Jpg", "a file, not a folder");

    const Status restored = restoreMissingStylePictures(user.appDir(), installed.appDir());
    EXPECT_FALSE(restored.ok());
    // The failure message must name the folder path it could not make.
    EXPECT_NE(toUtf8(restored.message()).find("Jpg/"), std::string::npos) << toUtf8(restored.message());
    EXPECT_EQ(test::readBytes(user.root() / "Jpg"), "a file, not a folder");
}

} // namespace
} // namespace wenlark
