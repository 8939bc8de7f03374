/*
 * Reads and writes the window's saved rectangle and mode, and fits a rectangle onto a screen area.
 * clampPlacement first grows each side to the minimum size, then shrinks it to the screen and
 * slides it inside. Saving commits each call as one batch; when it also writes the mode, a window
 * that is not normal keeps its stored rectangle.
 */
#include "settings/WindowPlacement.h"

#include <algorithm>
#include <cstdint>

#include "settings/WriteSequence.h"

namespace wenlark {

namespace {

// Length of the window along one axis, and where it starts along it.
struct Span {
    int start;
    int length;
};

Span clampSpan(int start, int length, int screenStart, int screenLength, int minimum)
{
    const int available = std::max(screenLength, 0);
    // Minimum first, screen second: on a 640-wide screen the 800 minimum still yields 640, so the
    // window never exceeds the screen, and a negative screen length gives 0.
    const int clampedLength = std::min(std::max(length, minimum), available);
    // 64 bits: the screen's far edge and the stored start can each be near the int range's ends.
    const std::int64_t lowest = screenStart;
    // With a screen at 0, 1920 wide, and an 800-wide window, starts are held to 0..1120.
    const std::int64_t highest = std::int64_t{screenStart} + available - clampedLength;
    const std::int64_t clampedStart = std::clamp<std::int64_t>(start, lowest, highest);
    return Span{static_cast<int>(clampedStart), clampedLength};
}

} // namespace

WindowPlacement clampPlacement(const WindowPlacement& placement, const ScreenArea& screen)
{
    WindowPlacement clamped = placement;
    const Span across = clampSpan(placement.x, placement.width, screen.x, screen.width, kMinimumWindowWidth);
    const Span down = clampSpan(placement.y, placement.height, screen.y, screen.height, kMinimumWindowHeight);
    clamped.x = across.start;
    clamped.width = across.length;
    clamped.y = down.start;
    clamped.height = down.length;
    return clamped;
}

WindowPlacement loadWindowPlacement(const IniFile& file)
{
    WindowPlacement placement;
    placement.x = readNumber(file, kWindowX);
    placement.y = readNumber(file, kWindowY);
    placement.width = readNumber(file, kWindowWidth);
    placement.height = readNumber(file, kWindowHeight);
    // Any stored mode outside 0..2 loads as Normal, so a damaged value gives a plain window.
    switch (readNumber(file, kWindowMode)) {
    case 0: placement.mode = WindowMode::FullScreen; break;
    case 1: placement.mode = WindowMode::Maximized; break;
    case 2: placement.mode = WindowMode::Minimized; break;
    default: placement.mode = WindowMode::Normal; break;
    }
    return placement;
}

Status saveWindowPlacement(IniFile& file, const WindowPlacement& placement, PlacementParts parts)
{
    WriteSequence write(file);
    if (parts == PlacementParts::ModeAndNormalGeometry) {
        write.number(kWindowMode, static_cast<int>(placement.mode));
        // A full-screen, maximised or minimised window's rectangle is not its own place.
        if (placement.mode != WindowMode::Normal)
            return write.commit();
    }
    write.number(kWindowX, placement.x);
    write.number(kWindowY, placement.y);
    write.number(kWindowWidth, placement.width);
    write.number(kWindowHeight, placement.height);
    return write.commit();
}

} // namespace wenlark
