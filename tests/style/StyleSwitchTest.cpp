/*
 * Tests that switching the current style slot through changeStyle works on a fully started
 * program. Each case builds a Reader, which writes a settings file, loads the pictures, wires the
 * brightness box, loads settings with painting locked and makes the saved slot current. switchTo
 * then sets RequestedStyle and calls changeStyle. The tests check the recorded host calls, the
 * messages passed to showError, the state fields and the raw settings file. Together they require
 * that a switch saves the old slot first, prepares the background once, decodes a picture only
 * when its slot becomes current, reports a bad picture once, and leaves nothing half done when it
 * fails.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JpegFixtures.h"
#include "document/RecordingHost.h"
#include "settings/SettingsIo.h"
#include "style/BackgroundBrightness.h"
#include "style/BrightnessBox.h"
#include "style/Jpeg.h"
#include "style/PanelControls.h"
#include "style/PictureStore.h"
#include "style/StylePictures.h"
#include "style/StyleSwitch.h"

namespace wenlark {
namespace {

using test::ProgramFolder;

// A started program: its pictures loaded, the brightness box wired, the saved
// slot made current. Slot N's picture is grey 10 × N.
struct Reader {
    ProgramFolder program;
    ReadingState state;
    PanelState panel;
    test::RecordingHost host;
    // Collects every message the panel handlers pass to showError, so a test can count reports
    // that do not come back through a returned Status.
    std::vector<std::u16string> errors;

    explicit Reader(const std::string& settings)
    {
        state.AppDir = program.appDir();
        test::writeBytes(program.root() / "Wenlark.ini", settings);
        state.Settings = IniFile(state.AppDir + u"Wenlark.ini");
        loadStylePictures(state);
        // localHour is pinned to 12 so every run sees the same hour, and only the brightness box
        // is installed, so its handler is the one that can prepare a background when a switch
        // changes the brightness.
        installPanelHandlers(state, panel, host,
                             {.localHour = [] { return 12; },
                              .showError = [this](const std::u16string& message) { errors.push_back(message); }},
                             {PanelControl::LabeledEditBrightness});
        // Painting is locked while settings load; the tests expect each later changeStyle to leave
        // it false, on success or failure.
        state.PaintLocked = true;
        loadSettings(state, panel);
        // Requesting the slot that is already current makes the saved slot current the same way a
        // switch would, before any test runs.
        state.RequestedStyle = state.StyleIndex;
        EXPECT_TRUE(changeStyle(state, panel, host, 12).ok());
        // Start-up repaints are dropped here, so preparations() counts only what a later switch
        // does.
        host.calls.clear();
    }

    Status switchTo(int slot)
    {
        // Cleared on each switch, so two switches in one test are counted separately.
        host.calls.clear();
        state.RequestedStyle = slot;
        return changeStyle(state, panel, host, 12);
    }
    // Each background preparation ends in one repaint, and nothing else here repaints.
    int preparations() const { return static_cast<int>(std::count(host.calls.begin(), host.calls.end(), "repaint")); }
    // Reads pixels.front() of the slot's working bitmap, so it is only meaningful for a slot whose
    // bitmap has been filled by becoming current.
    int firstPixel(int slot) const { return state.StyleBitmaps[static_cast<size_t>(slot)].pixels.front(); }
    // Returns the settings file as raw bytes, so tests can search for exact "key=value\r\n" lines.
    std::string file() const { return test::readBytes(program.root() / "Wenlark.ini"); }
};

int expectedPixel(int slot, int brightness)
{
    // The expected red value is the slot's grey plus the brightness offset, clamped to 0..255;
    // slot 3 is grey 30, so with brightness -4 it is 30 + brightnessAmount(-4).
    return std::clamp(ProgramFolder::slotColour(slot).red + brightnessAmount(brightness), 0, 255);
}

TEST(StyleSwitch, PreparesTheBackgroundExactlyOnceWithTheNewSlotsBrightness)
{
    struct Case {
        const char* what;
        int to;
        int brightness; // stored for the slot switched to
    };
    // clang-format off
    const Case cases[] = {
        {"the same brightness: prepared directly", 2, 2},
        {"another brightness: prepared by the box's handler", 3, -4},
        {"the slot that was current: saved and loaded back", 1, 2},
        {"slot 10, never current since start, shows its own brightness", 10, 7},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Slot 1 starts current with brightness 2. A switch to 2 keeps the box at 2, so the
        // background is prepared directly. A switch to 3 or 10 changes the box value, so the box's
        // handler prepares it.
        Reader reader("[Style]\r\nuse=1\r\n[Page]\r\nBrightness01=2\r\nBrightness02=2\r\nBrightness03=-4\r\n"
                      "Brightness10=7\r\n");
        ASSERT_TRUE(reader.switchTo(c.to).ok());
        EXPECT_EQ(reader.preparations(), 1);
        EXPECT_TRUE(reader.errors.empty());
        EXPECT_EQ(reader.state.StyleIndex, c.to);
        EXPECT_EQ(reader.state.FramedStyle, c.to);
        EXPECT_EQ(reader.state.Brightness, c.brightness);
        EXPECT_FALSE(reader.state.PaintLocked);
        // The tolerance of 3 absorbs JPEG rounding of the grey fixture picture.
        EXPECT_NEAR(reader.firstPixel(c.to), expectedPixel(c.to, c.brightness), 3);
        // The switch records the new slot as the saved one.
        EXPECT_NE(reader.file().find("use=" + std::to_string(c.to) + "\r\n"), std::string::npos);
    }
}

TEST(StyleSwitch, SavesTheOldSlotBeforeLoadingTheNewOne)
{
    Reader reader("[Style]\r\nuse=1\r\n[Page]\r\nWordSpacing02=12\r\n");
    // A change not saved yet: the switch stores it under the old slot's number.
    reader.state.WordSpacing = 15;
    reader.panel.setText(PanelControl::EditWordSpace, u"15");
    ASSERT_TRUE(reader.switchTo(2).ok());
    EXPECT_EQ(reader.state.WordSpacing, 12);
    // The unsaved 15 lands under slot 1's key, and slot 2's stored 12 is loaded into state.
    EXPECT_NE(reader.file().find("WordSpacing01=15\r\n"), std::string::npos);

    // Requested again, the current slot keeps an unsaved change.
    reader.state.WordSpacing = 3;
    reader.panel.setText(PanelControl::EditWordSpace, u"3");
    // Requesting slot 2 while it is current still saves it: the 3 is written as WordSpacing02 and
    // then read back unchanged.
    ASSERT_TRUE(reader.switchTo(2).ok());
    EXPECT_EQ(reader.state.WordSpacing, 3);
    EXPECT_NE(reader.file().find("WordSpacing02=3\r\n"), std::string::npos);
}

TEST(StyleSwitch, IsNeverLeftHalfDone)
{
    // A brightness box the user emptied: nothing moves, nothing is written.
    {
        Reader reader("[Style]\r\nuse=1\r\n");
        // An empty brightness box makes the integer conversion fail, and the checks below show it
        // fails before anything is written or repainted.
        reader.panel.setText(PanelControl::LabeledEditBrightness, u"");
        reader.errors.clear();
        const std::string before = reader.file();
        const Status status = reader.switchTo(5);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(toUtf8(status.message()), "'' is not a valid integer value.");
        EXPECT_EQ(reader.state.StyleIndex, 1);
        EXPECT_FALSE(reader.state.PaintLocked);
        EXPECT_EQ(reader.file(), before);
        EXPECT_EQ(reader.preparations(), 0);
    }
    // A settings file that cannot be written: the slot stays, painting is unlocked.
    {
        Reader reader("[Style]\r\nuse=1\r\n");
        // A directory used as the settings file path makes every write fail.
        std::filesystem::create_directory(reader.program.root() / "unwritable");
        reader.state.Settings = IniFile(reader.state.AppDir + u"unwritable");
        const Status status = reader.switchTo(5);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(toUtf8(status.message()).find("Unable to write to"), std::string::npos);
        EXPECT_EQ(reader.state.StyleIndex, 1);
        EXPECT_FALSE(reader.state.PaintLocked);
        EXPECT_EQ(reader.preparations(), 0);
    }
}

TEST(StyleSwitch, PicturesAreDecodedWhenTheirSlotBecomesCurrent)
{
    Reader reader("[Style]\r\nuse=1\r\n[Page]\r\nBrightness07=-2\r\n");
    // After start-up only the saved slot 1 has been decoded.
    for (int slot = 2; slot <= kStyleCount; ++slot)
        EXPECT_FALSE(reader.state.StyleJpegs->held(slot)) << slot;
    ASSERT_TRUE(reader.switchTo(7).ok());
    ASSERT_TRUE(reader.state.StyleJpegs->held(7));
    EXPECT_NEAR(reader.firstPixel(7), expectedPixel(7, -2), 3);
    // The slot left keeps its picture within the budget, but not its working bitmap.
    EXPECT_TRUE(reader.state.StyleJpegs->held(1));
    // The working bitmap of the slot left behind is emptied.
    EXPECT_TRUE(reader.state.StyleBitmaps[1].empty());
}

TEST(StyleSwitch, APictureThatDoesNotDecodeIsReportedOnceWhenItsSlotFirstBecomesCurrent)
{
    struct Case {
        const char* what;
        const char* settings;
    };
    // clang-format off
    const Case cases[] = {
        {"the same brightness: the switch returns the message", "[Style]\r\nuse=1\r\n"},
        {"another brightness: the box's handler shows it", "[Style]\r\nuse=1\r\n[Page]\r\nBrightness04=1\r\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reader reader(c.settings);
        // The broken file is written after start-up, which is harmless because slot 4 is first
        // decoded when it becomes current.
        test::writeBytes(reader.program.pictures() / "Style4.jpeg", "\xFF\xD8 broken");
        RgbPicture unused;
        // Decoding the same file directly yields the exact message the switch must report.
        const Status expected = decodeJpegFile(reader.state.AppDir + u"Jpg/Style4.jpeg", unused);

        const Status status = reader.switchTo(4);
        // Whether the report comes back in the Status or through showError depends on whether the
        // brightness changes, so both are merged and exactly one is expected.
        std::vector<std::u16string> messages = reader.errors;
        if (!status.ok())
            messages.push_back(status.message());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(toUtf8(messages[0]), toUtf8(expected.message()));
        // The grey placeholder keeps the program usable.
        EXPECT_EQ(reader.state.StyleIndex, 4);
        EXPECT_FALSE(reader.state.PaintLocked);
        EXPECT_EQ(reader.preparations(), 1);
        // The placeholder is 800 pixels wide and grey 128 shifted by the current brightness.
        EXPECT_EQ(reader.state.StyleBitmaps[4].width, 800);
        EXPECT_EQ(reader.firstPixel(4), 128 + brightnessAmount(reader.state.Brightness));

        reader.errors.clear();
        ASSERT_TRUE(reader.switchTo(1).ok());
        // Leaving slot 4 and coming back must not report the bad picture a second time.
        ASSERT_TRUE(reader.switchTo(4).ok());
        EXPECT_TRUE(reader.errors.empty());
    }
}

TEST(StyleSwitch, AMissingPictureFileKeepsTheOldBackgroundUntilItIsBack)
{
    Reader reader("[Style]\r\nuse=1\r\n[Page]\r\nBrightness04=3\r\n");
    const Rgb oldBack = reader.state.BackColour;
    const std::filesystem::path file = reader.program.pictures() / "Style4.jpeg";
    const std::string bytes = test::readBytes(file);
    std::filesystem::remove(file);

    // The missing file is reported through showError, and the old BackColour stays in place.
    reader.switchTo(4);
    ASSERT_EQ(reader.errors.size(), 1u);
    EXPECT_NE(toUtf8(reader.errors[0]).find("Style4.jpeg 不存在!"), std::string::npos);
    EXPECT_EQ(reader.state.BackColour, oldBack);
    EXPECT_FALSE(reader.state.PaintLocked);

    // Never decoded, the picture is decoded once the file is back.
    test::writeBytes(file, bytes);
    reader.errors.clear();
    // Because the slot was never decoded, the restored file is decoded on the next switch without
    // any report.
    ASSERT_TRUE(reader.switchTo(4).ok());
    EXPECT_TRUE(reader.errors.empty());
    EXPECT_NEAR(reader.firstPixel(4), expectedPixel(4, 3), 3);
}

} // namespace
} // namespace wenlark
