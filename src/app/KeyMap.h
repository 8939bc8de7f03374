#pragma once

#include <vector>

namespace wenlark {

// Windows virtual-key codes of the keys the reader acts on.
namespace vk {
inline constexpr int Enter = 0x0D, Control = 0x11, Alt = 0x12, Escape = 0x1B, Space = 0x20;
inline constexpr int PageUp = 0x21, PageDown = 0x22, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
inline constexpr int KeyF = 0x46, KeyL = 0x4C, KeyW = 0x57, F11 = 0x7A;
} // namespace vk

enum class ReaderCommand {
    NextPage,
    PreviousPage,
    ToggleBookmark,
    CloseBook,
    EnterFullScreen,
    LeaveFullScreen,
    CtrlPressed,
    Quit,
};

struct KeyContext {
    bool ctrlDown = false;
    bool fullScreen = false; // the window has no frame
    bool fileLoaded = false;
};

struct KeyOutcome {
    std::vector<ReaderCommand> commands;
    bool consumed = false; // the key does not go on to the focused control
};

// Every row of the key table that a key-down fires, in the table's order.
KeyOutcome commandsForKeyDown(int virtualKey, const KeyContext& context);

// One wheel message: only a single notch (delta ±120) with no button and no
// Ctrl or Shift counts; away from the user pages back, toward pages forward.
std::vector<ReaderCommand> commandsForWheel(int delta, bool buttonHeld, bool ctrlOrShiftHeld);

} // namespace wenlark
