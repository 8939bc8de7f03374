/*
 * Checks chooseBackground, which takes a chosen picture file and installs it as the background of
 * the current style slot. Each test builds a ChoiceFixture: a temporary program folder holding
 * twelve solid slot pictures, which are also loaded into the style store and the working bitmaps.
 * It then compares the folder's files, the store, the state and the host's recorded calls before
 * and after the choice. A good picture must overwrite only the current slot's file and repaint
 * once. An undecodable one must fail with its path in the message and change nothing. An empty or
 * vanished choice must succeed and change nothing.
 */
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "JpegFixtures.h"
#include "base/FileNames.h"
#include "document/RecordingHost.h"
#include "style/BackgroundChoice.h"
#include "style/StylePictures.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;
using test::ProgramFolder;

// A program whose picture folder is spelled "JPG" and whose slot 3 file is
// "style3.JPEG", with slot 3 current and brightness 2.
struct ChoiceFixture {
    // The spelling "JPG" differs from ProgramFolder's default, so chooseBackground has to locate a
    // picture folder that is not spelled the default way.
    ProgramFolder program{"JPG"};
    ReadingState state;
    PanelState panel;
    test::RecordingHost host;
    fs::path slotFile;

    ChoiceFixture()
    {
        // Renaming the slot 3 file to another case lets the first test check that the file is
        // overwritten under its existing spelling.
        slotFile = program.pictures() / "style3.JPEG";
        fs::rename(program.pictures() / "Style3.jpeg", slotFile);
        state.AppDir = program.appDir();
        state.StyleIndex = 3;
        // Every slot's unaltered picture and working bitmap start as the 16 x 8 grey of
        // ProgramFolder::slotColour, so any slot the choice touches shows a new width or colour.
        for (int slot = 1; slot <= kStyleCount; ++slot) {
            stylePictureStore(state).replace(slot, test::solidPicture(16, 8, ProgramFolder::slotColour(slot)));
            state.StyleBitmaps[slot] = *picture(slot);
        }
        // Set to 1 so the tests can see whether chooseBackground recomputes it: the 700 x 500
        // picture turns it to 0, and a refused one must leave the 1.
        state.StyleTiled[3] = 1;
        // The brightness step for the slot. With step 2 the first test expects +16 on each
        // component, so 200 becomes 216 and 10 becomes 26.
        panel.setText(PanelControl::LabeledEditBrightness, u"2");
    }

    // The tests assert this pointer is not null before reading it; the working bitmap is checked
    // separately through state.StyleBitmaps.
    const RgbPicture* picture(int slot) { return stylePictureStore(state).unaltered(slot); }

    // Maps each file name in the picture folder to its bytes. Comparing two such maps catches a
    // changed, added or removed file, including a leftover temporary one.
    std::map<std::string, std::string> folderContent() const
    {
        std::map<std::string, std::string> content;
        for (const auto& entry : fs::directory_iterator(program.pictures()))
            content[entry.path().filename().string()] = test::readBytes(entry.path());
        return content;
    }
    std::u16string choose(const std::string& name, const std::string& bytes)
    {
        // The chosen file lives in the picture folder itself, next to the slot files it may
        // replace.
        test::writeBytes(program.pictures() / name, bytes);
        return fromPath(program.pictures() / name);
    }
};

TEST(BackgroundChoice, AGoodPictureReplacesOnlyTheCurrentSlotsFile)
{
    ChoiceFixture fixture;
    const std::string chosenBytes = test::solidJpeg(700, 500, {200, 10, 10});
    const std::u16string chosen = fixture.choose("red.jpg", chosenBytes);
    // Taken after red.jpg exists, so the expected folder keeps the chosen file and differs only in
    // the slot 3 entry.
    std::map<std::string, std::string> expected = fixture.folderContent();
    expected["style3.JPEG"] = chosenBytes; // over the file as it is spelled, not a new "Style3.jpeg"

    const Status status = chooseBackground(fixture.state, fixture.panel, fixture.host, FilePath::fromText(chosen), 12);
    ASSERT_TRUE(status.ok()) << toUtf8(status.message());

    // Exactly one file changed and no temporary file was left behind.
    EXPECT_EQ(fixture.folderContent(), expected);
    // The recorded background is the slot file, not the file that was chosen.
    EXPECT_EQ(fixture.state.BackgroundPath, fromPath(fixture.slotFile));
    ASSERT_NE(fixture.picture(3), nullptr);
    EXPECT_EQ(fixture.picture(3)->width, 700);
    EXPECT_TRUE(test::allPixelsNear(*fixture.picture(3), {200, 10, 10}));
    // Brightened by the slot's step 2 (+16), tiled or stretched by the new size.
    EXPECT_TRUE(test::allPixelsNear(fixture.state.StyleBitmaps[3], {216, 26, 26}));
    // The 16 x 8 fixture picture had the flag at 1; the large chosen picture clears it.
    EXPECT_EQ(fixture.state.StyleTiled[3], 0);
    EXPECT_EQ(fixture.host.calls, std::vector<std::string>{"repaint"});
    // Slot 12, the last, is included to show that no other slot's picture was reloaded.
    for (int slot : {1, 2, 4, 12})
        EXPECT_EQ(fixture.picture(slot)->width, 16) << slot;
}

TEST(BackgroundChoice, APictureThatDoesNotDecodeLeavesTheSlotAlone)
{
    const std::string good = test::solidJpeg(64, 48, {5, 6, 7});
    struct Case {
        const char* what;
        std::string bytes;
    };
    // clang-format off
    const Case cases[] = {
        {.what = "empty file", .bytes = ""},
        {.what = "not a JPEG", .bytes = "GIF89a..."},
        {.what = "cut inside the header", .bytes = good.substr(0, 100)},
        // Refused for its size before a byte of it is decoded.
        {.what = "declares 20000 x 20000", .bytes = test::withDeclaredSize(good, 20000, 20000)},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture per case keeps one refused file from affecting the next.
        ChoiceFixture fixture;
        const std::u16string chosen = fixture.choose("bad.jpg", c.bytes);
        const std::map<std::string, std::string> before = fixture.folderContent();
        const RgbPicture picture = *fixture.picture(3);
        // A value no successful choice would write, so any assignment to the path shows.
        fixture.state.BackgroundPath = u"unchanged";

        const Status status =
            chooseBackground(fixture.state, fixture.panel, fixture.host, FilePath::fromText(chosen), 12);
        ASSERT_FALSE(status.ok());
        // The failure message must contain the chosen path exactly as it was passed in.
        EXPECT_NE(status.message().find(chosen), std::u16string::npos) << toUtf8(status.message());
        EXPECT_EQ(fixture.folderContent(), before);
        EXPECT_EQ(fixture.picture(3)->pixels, picture.pixels);
        EXPECT_EQ(fixture.state.StyleBitmaps[3].pixels, picture.pixels);
        // The tiled flag keeps the fixture's 1 because nothing was recomputed.
        EXPECT_EQ(fixture.state.StyleTiled[3], 1);
        EXPECT_EQ(toUtf8(fixture.state.BackgroundPath), "unchanged");
        // No repaint or other host call happens on a refusal.
        EXPECT_TRUE(fixture.host.calls.empty());
    }
}

// A program unpacked from an archive made on a Chinese Windows: its folder and
// the picture chosen are named in GBK bytes, which are not UTF-8.
TEST(BackgroundChoice, NamesThatAreNotUtf8AreFoundAndWrittenByTheirBytes)
{
    ChoiceFixture fixture;
    const fs::path folder = fixture.program.root() / "\xB1\xB3\xBE\xB0"; // 背景
    fs::create_directory(folder);
    fs::rename(fixture.program.pictures(), folder / "JPG");
    // AppDir is built from the folder's native bytes with a trailing slash, so finding the slot
    // file depends on keeping those bytes rather than on UTF-8 text.
    fixture.state.AppDir = fromNativePath(folder.native() + "/");
    const std::string chosenBytes = test::solidJpeg(40, 30, {10, 200, 10});
    const fs::path chosen = folder / "JPG" / "\xC2\xCC.jpg"; // 绿.jpg
    test::writeBytes(chosen, chosenBytes);

    const Status status =
        chooseBackground(fixture.state, fixture.panel, fixture.host, FilePath::fromNative(chosen.native()), 12);
    ASSERT_TRUE(status.ok()) << toUtf8(status.message());
    EXPECT_EQ(test::readBytes(folder / "JPG" / "style3.JPEG"), chosenBytes);
    // The stored path converts back to the exact native bytes, while displayedFileName gives the
    // readable text shown in the expected string.
    EXPECT_EQ(nativePath(fixture.state.BackgroundPath), (folder / "JPG" / "style3.JPEG").native());
    EXPECT_EQ(displayedFileName(fixture.state.BackgroundPath),
              fromUtf8(fixture.program.root().native()) + u"/背景/JPG/style3.JPEG");
    ASSERT_NE(fixture.picture(3), nullptr);
    EXPECT_EQ(fixture.picture(3)->width, 40);
    EXPECT_EQ(fixture.host.calls, std::vector<std::string>{"repaint"});
}

TEST(BackgroundChoice, NoSelectionOrAVanishedFileDoesNothing)
{
    ChoiceFixture fixture;
    const std::map<std::string, std::string> before = fixture.folderContent();
    // An empty path, meaning nothing was selected, and a file that does not exist must both
    // succeed. The same fixture serves both, so the second pass also shows that the first left
    // nothing behind.
    for (const std::u16string& chosen : {std::u16string(), fixture.program.appDir() + u"JPG/gone.jpg"}) {
        EXPECT_TRUE(chooseBackground(fixture.state, fixture.panel, fixture.host, FilePath::fromText(chosen), 12).ok());
        EXPECT_EQ(fixture.folderContent(), before);
        EXPECT_TRUE(fixture.host.calls.empty());
        EXPECT_EQ(fixture.picture(3)->width, 16);
    }
}

} // namespace
} // namespace wenlark
