/*
 * Tests how the window rectangle and mode are read from and written to the [Wind] section of the
 * settings file, and how a stored rectangle is fitted onto a screen area. The fixture gives each
 * test a temporary folder and an IniFile for Wenlark.ini in it. writeIni replaces that file's
 * bytes before each case, so no case sees another's entries. Saving is checked by reading the file
 * back as ordered "section/key=value" entries, and a refused write by putting a directory where
 * the file should be. Clamping runs with the same expectations for a normal and a maximised
 * window.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "IniEntries.h"
#include "TestSupport.h"
#include "base/Utf.h"
#include "settings/WindowPlacement.h"

namespace wenlark {
namespace {

class WindowPlacementTest : public ::testing::Test {
protected:
    // Overwrites the whole file, so each loop case starts from exactly the text it gives; an empty
    // text leaves a file with no entries.
    void writeIni(const std::string& text) { test::writeBytes(path(), text); }
    std::filesystem::path path() const { return dir.path() / "Wenlark.ini"; }

    test::TempDir dir;
    // Built by appending the name straight onto the folder text, and it must name the same file as
    // path(), since the tests write through one and read or block the other.
    IniFile file{fromUtf8(dir.folder()) + u"Wenlark.ini"};
};

TEST_F(WindowPlacementTest, LoadGivesTheDefaultsAndTheMode)
{
    // clang-format off
    struct Case {
        const char* what;
        std::string ini;
        int x, y, width, height;
        WindowMode mode;
    } cases[] = {
        // No file: the normal rectangle of a first start, in full screen.
        {.what = "nothing stored", .ini = "", .x = 128, .y = 64, .width = 800, .height = 600,
         .mode = WindowMode::FullScreen},
        {.what = "normal window", .ini = "[Wind]\nX=-8\nY=5\nW=1280\nH=800\nS=3\n", .x = -8, .y = 5, .width = 1280,
         .height = 800, .mode = WindowMode::Normal},
        {.what = "maximised", .ini = "[Wind]\nS=1\n", .x = 128, .y = 64, .width = 800, .height = 600,
         .mode = WindowMode::Maximized},
        {.what = "minimised", .ini = "[Wind]\nS=2\n", .x = 128, .y = 64, .width = 800, .height = 600,
         .mode = WindowMode::Minimized},
        // Any other number is shown as it stands: a normal window.
        {.what = "unknown mode 7", .ini = "[Wind]\nS=7\n", .x = 128, .y = 64, .width = 800, .height = 600,
         .mode = WindowMode::Normal},
        {.what = "unknown mode -1", .ini = "[Wind]\nS=-1\n", .x = 128, .y = 64, .width = 800, .height = 600,
         .mode = WindowMode::Normal},
        {.what = "unreadable mode is full screen", .ini = "[Wind]\nS=max\n", .x = 128, .y = 64, .width = 800,
         .height = 600, .mode = WindowMode::FullScreen},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeIni(c.ini);
        // Missing keys fall back to 128, 64, 800 x 600; an absent S gives full screen, 1
        // maximised, 2 minimised, 3 normal, any other number normal, and text that is not a number
        // full screen.
        const WindowPlacement placement = loadWindowPlacement(file);
        EXPECT_EQ(placement.x, c.x);
        EXPECT_EQ(placement.y, c.y);
        EXPECT_EQ(placement.width, c.width);
        EXPECT_EQ(placement.height, c.height);
        EXPECT_EQ(placement.mode, c.mode);
    }
}

TEST_F(WindowPlacementTest, SaveWritesExactlyThePartsAsked)
{
    const WindowPlacement rectangle{.x = 10, .y = 20, .width = 640, .height = 480, .mode = WindowMode::Normal};
    // Copies the rectangle and changes only the mode, so a save that wrongly wrote the geometry
    // would show the same X, Y, W and H values.
    auto inMode = [&](WindowMode mode) {
        WindowPlacement placement = rectangle;
        placement.mode = mode;
        return placement;
    };
    // clang-format off
    struct Case {
        const char* what;
        WindowPlacement placement;
        PlacementParts parts;
        std::vector<std::string> entries;
    } cases[] = {
        // A resize records the rectangle only.
        {.what = "resize", .placement = rectangle, .parts = PlacementParts::Geometry,
         .entries = {"Wind/X=10", "Wind/Y=20", "Wind/W=640", "Wind/H=480"}},
        // Shutdown writes the mode first, and the rectangle only of a normal window.
        {.what = "shutdown, normal", .placement = rectangle, .parts = PlacementParts::ModeAndNormalGeometry,
         .entries = {"Wind/S=3", "Wind/X=10", "Wind/Y=20", "Wind/W=640", "Wind/H=480"}},
        {.what = "shutdown, full screen", .placement = inMode(WindowMode::FullScreen),
         .parts = PlacementParts::ModeAndNormalGeometry, .entries = {"Wind/S=0"}},
        {.what = "shutdown, maximised", .placement = inMode(WindowMode::Maximized),
         .parts = PlacementParts::ModeAndNormalGeometry, .entries = {"Wind/S=1"}},
        {.what = "shutdown, minimised", .placement = inMode(WindowMode::Minimized),
         .parts = PlacementParts::ModeAndNormalGeometry, .entries = {"Wind/S=2"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the file first so that the entries read back are only those this save wrote.
        writeIni("");
        // ASSERT ends the case on a failed save, because the entries read back would then mean
        // nothing.
        ASSERT_TRUE(saveWindowPlacement(file, c.placement, c.parts).ok());
        // The vectors are compared in order, so the order of writes is checked too: a normal
        // shutdown must write S=3 before X.
        EXPECT_EQ(test::iniEntries(path()), c.entries);
    }
}

TEST_F(WindowPlacementTest, ARefusedWriteIsReported)
{
    // A directory at the file's path makes the write fail whatever the folder's permissions are.
    std::filesystem::create_directories(path());
    const Status status = saveWindowPlacement(file, WindowPlacement{}, PlacementParts::ModeAndNormalGeometry);
    ASSERT_FALSE(status.ok());
    // The message is "Unable to write to " and the path, then the system's reason on a new line.
    EXPECT_EQ(status.message(), u"Unable to write to " + file.path() + u"\nIs a directory");
}

// Worked examples from the rows: "largest position" gives 1920 - 900 = 1020 and 1040 - 700 = 340.
// "Past a second screen" gives 1920 + 1280 - 900 = 2300 and 30 + 1000 - 700 = 330. "Small on a
// tiny screen" raises 100 x 100 to the 800 x 600 minimum, then cuts that to the 640 x 480 screen
// at 0, 0.
TEST(ClampPlacementTest, FitsTheRectangleOnTheScreen)
{
    const ScreenArea fullHd{.x = 0, .y = 0, .width = 1920, .height = 1040};
    const ScreenArea rightOfPrimary{.x = 1920, .y = 30, .width = 1280, .height = 1000};
    const ScreenArea tiny{.x = 0, .y = 0, .width = 640, .height = 480};
    // clang-format off
    struct Case {
        const char* what;
        ScreenArea screen;
        int x, y, width, height;
        int expectedX, expectedY, expectedWidth, expectedHeight;
    } cases[] = {
        {"fits already", fullHd, 100, 80, 900, 700, 100, 80, 900, 700},
        {"exactly the screen", fullHd, 0, 0, 1920, 1040, 0, 0, 1920, 1040},
        {"huge size", fullHd, 100, 80, 99999999, 99999999, 0, 0, 1920, 1040},
        {"largest size", fullHd, 0, 0, INT_MAX, INT_MAX, 0, 0, 1920, 1040},
        {"too wide only", fullHd, 500, 80, 3000, 700, 0, 80, 1920, 700},
        {"below the minimum", fullHd, 100, 80, 300, 200, 100, 80, 800, 600},
        {"negative size", fullHd, 100, 80, -900, -700, 100, 80, 800, 600},
        {"smallest size", fullHd, 100, 80, INT_MIN, INT_MIN, 100, 80, 800, 600},
        {"negative position", fullHd, -50, -20, 900, 700, 0, 0, 900, 700},
        {"smallest position", fullHd, INT_MIN, INT_MIN, 900, 700, 0, 0, 900, 700},
        {"largest position", fullHd, INT_MAX, INT_MAX, 900, 700, 1020, 340, 900, 700},
        {"largest everything", fullHd, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, 1920, 1040},
        {"hanging off the far corner", fullHd, 1500, 900, 900, 700, 1020, 340, 900, 700},
        {"off screen to the right", fullHd, 5000, 100, 900, 700, 1020, 100, 900, 700},
        {"on a second screen", rightOfPrimary, 2000, 100, 900, 700, 2000, 100, 900, 700},
        {"left of a second screen", rightOfPrimary, 100, 0, 900, 700, 1920, 30, 900, 700},
        {"past a second screen", rightOfPrimary, 3000, 2000, 900, 700, 2300, 330, 900, 700},
        {"screen below the minimum", tiny, 100, 80, 900, 700, 0, 0, 640, 480},
        {"small on a tiny screen", tiny, 10, 20, 100, 100, 0, 0, 640, 480},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same expectations hold for both modes, and the mode itself must come back unchanged.
        for (WindowMode mode : {WindowMode::Normal, WindowMode::Maximized}) {
            const WindowPlacement stored{.x = c.x, .y = c.y, .width = c.width, .height = c.height, .mode = mode};
            const WindowPlacement clamped = clampPlacement(stored, c.screen);
            EXPECT_EQ(clamped.x, c.expectedX);
            EXPECT_EQ(clamped.y, c.expectedY);
            EXPECT_EQ(clamped.width, c.expectedWidth);
            EXPECT_EQ(clamped.height, c.expectedHeight);
            EXPECT_EQ(clamped.mode, mode);
        }
    }
}

} // namespace
} // namespace wenlark
