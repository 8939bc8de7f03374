#pragma once

#include "base/IniFile.h"
#include "base/Status.h"
#include "settings/SettingKeys.h"

namespace wenlark {

// The window's state at the last shutdown; the values are the file's.
enum class WindowMode {
    FullScreen = 0, // the frameless reading mode
    Maximized = 1,
    Minimized = 2,
    Normal = 3,
};

// Where the window was: its outer rectangle in the normal state and its mode.
struct WindowPlacement {
    int x = kWindowX.numberDefault;
    int y = kWindowY.numberDefault;
    int width = kWindowWidth.numberDefault;
    int height = kWindowHeight.numberDefault;
    WindowMode mode = WindowMode::FullScreen;
};

// A screen's usable area, in the same coordinates as the placement.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Fits the rectangle inside the screen: at least the minimum size, never
// larger than the screen, moved so that all of it is on the screen. A
// hand-edited file may hold any number, so nothing here may overflow.
WindowPlacement clampPlacement(const WindowPlacement& placement, const ScreenArea& screen);

// Missing keys give the defaults; a mode other than 0..2 is a normal window.
WindowPlacement loadWindowPlacement(const IniFile& file);

enum class PlacementParts {
    Geometry,              // X, Y, W, H: a resize in the normal state
    ModeAndNormalGeometry, // S, then X, Y, W, H only for a normal window: shutdown
};

// Writes in the order S, X, Y, W, H, all in one replacement of the file; a
// refused write leaves the file as it was.
Status saveWindowPlacement(IniFile& file, const WindowPlacement& placement, PlacementParts parts);

} // namespace wenlark
