#pragma once

#include <string_view>

#include "settings/WindowPlacement.h"

namespace wenlark {

// How full screen is made on the platform Qt runs on.
enum class FullScreenWay {
    // A frameless window given the screen's rectangle: works with and
    // without a window manager (X11, offscreen).
    FramelessScreenRectangle,
    // A window cannot place itself (Wayland): the compositor's full screen.
    CompositorFullScreen,
};

enum class WindowPosition {
    Known,   // the window's outer left and top are screen coordinates
    Unknown, // Wayland tells a window nothing of where it is
};

struct WindowSystem {
    FullScreenWay fullScreen = FullScreenWay::FramelessScreenRectangle;
    WindowPosition position = WindowPosition::Known;
};

// From QGuiApplication::platformName(): "xcb", "offscreen", "wayland",
// "wayland-egl", ...
WindowSystem windowSystemFor(std::u16string_view platformName);

// The placement to record: where the position is unknown, the stored X and Y
// stay as they were instead of a made-up place.
WindowPlacement placementToRecord(const WindowPlacement& window, const WindowPlacement& stored,
                                  const WindowSystem& system);

} // namespace wenlark
