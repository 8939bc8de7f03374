#include <gtest/gtest.h>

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
    void writeIni(const std::string& text) { test::writeBytes(path(), text); }
    std::filesystem::path path() const { return dir.path() / "Wenlark.ini"; }

    test::TempDir dir;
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
        writeIni("");
        ASSERT_TRUE(saveWindowPlacement(file, c.placement, c.parts).ok());
        EXPECT_EQ(test::iniEntries(path()), c.entries);
    }
}

TEST_F(WindowPlacementTest, ARefusedWriteIsReported)
{
    std::filesystem::create_directories(path());
    const Status status = saveWindowPlacement(file, WindowPlacement{}, PlacementParts::ModeAndNormalGeometry);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message(), u"Unable to write to " + file.path() + u"\nIs a directory");
}

} // namespace
} // namespace wenlark
