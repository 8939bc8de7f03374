/*
 * Checks how a platform name picks the full-screen method and whether the window's position is
 * known, and how that choice decides the placement that gets recorded. windowSystemFor maps a name
 * to a WindowSystem, and placementToRecord combines the current window, the stored placement and
 * that WindowSystem.
 */
#include "input/WindowSystem.h"

#include <gtest/gtest.h>

namespace wenlark {
namespace {

// Only the exact names wayland and wayland-egl count. xwayland, which merely contains the word,
// and the empty name fall back to the X11 behaviour.
TEST(WindowSystem, OnlyWaylandHandsFullScreenToTheCompositorAndHidesThePosition)
{
    struct Case {
        std::u16string_view platform;
        FullScreenWay fullScreen;
        WindowPosition position;
        // Streamed into each failure message to name the case.
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {u"xcb", FullScreenWay::FramelessScreenRectangle, WindowPosition::Known, "X11 keeps the frameless screen rectangle"},
        {u"offscreen", FullScreenWay::FramelessScreenRectangle, WindowPosition::Known, "the test platform as on X11"},
        {u"wayland", FullScreenWay::CompositorFullScreen, WindowPosition::Unknown, "a Wayland window cannot place itself"},
        {u"wayland-egl", FullScreenWay::CompositorFullScreen, WindowPosition::Unknown, "the EGL variant of the Wayland plugin"},
        {u"", FullScreenWay::FramelessScreenRectangle, WindowPosition::Known, "no name: as on X11"},
        {u"xwayland", FullScreenWay::FramelessScreenRectangle, WindowPosition::Known, "a name that only contains wayland"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const WindowSystem system = windowSystemFor(c.platform);
        EXPECT_EQ(system.fullScreen, c.fullScreen) << c.catches;
        EXPECT_EQ(system.position, c.position) << c.catches;
    }
}

// With an unknown position, the record keeps the stored x and y but takes width, height and mode
// from the window, so the stored Maximized gives way to Normal. With a known position, every value
// comes from the window.
TEST(WindowSystem, AnUnknownPositionKeepsTheStoredOneAndTakesTheSize)
{
    const WindowPlacement window{0, 0, 1000, 700, WindowMode::Normal};
    const WindowPlacement stored{321, -45, 900, 650, WindowMode::Maximized};

    const WindowPlacement onWayland = placementToRecord(window, stored, windowSystemFor(u"wayland"));
    EXPECT_EQ(onWayland.x, 321);
    EXPECT_EQ(onWayland.y, -45);
    EXPECT_EQ(onWayland.width, 1000);
    EXPECT_EQ(onWayland.height, 700);
    EXPECT_EQ(onWayland.mode, WindowMode::Normal);

    const WindowPlacement onX11 = placementToRecord(window, stored, windowSystemFor(u"xcb"));
    EXPECT_EQ(onX11.x, 0);
    EXPECT_EQ(onX11.y, 0);
    EXPECT_EQ(onX11.width, 1000);
    EXPECT_EQ(onX11.height, 700);
}

} // namespace
} // namespace wenlark
