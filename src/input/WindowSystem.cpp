/*
 * Chooses the full-screen method and whether the window's position is known from the Qt platform
 * name, and keeps the stored X and Y when the position is unknown.
 */
#include "input/WindowSystem.h"

namespace wenlark {

WindowSystem windowSystemFor(std::u16string_view platformName)
{
    // This is a prefix test, so "wayland-egl" matches as well.
    if (platformName.starts_with(u"wayland"))
        return {FullScreenWay::CompositorFullScreen, WindowPosition::Unknown};
    return {};
}

WindowPlacement placementToRecord(const WindowPlacement& window, const WindowPlacement& stored,
                                  const WindowSystem& system)
{
    WindowPlacement placement = window;
    if (system.position == WindowPosition::Unknown) {
        placement.x = stored.x;
        placement.y = stored.y;
    }
    return placement;
}

} // namespace wenlark
