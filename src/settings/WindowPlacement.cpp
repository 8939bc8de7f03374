#include "settings/WindowPlacement.h"

#include "settings/WriteSequence.h"

namespace wenlark {

WindowPlacement loadWindowPlacement(const IniFile& file)
{
    WindowPlacement placement;
    placement.x = readNumber(file, kWindowX);
    placement.y = readNumber(file, kWindowY);
    placement.width = readNumber(file, kWindowWidth);
    placement.height = readNumber(file, kWindowHeight);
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
