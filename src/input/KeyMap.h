#pragma once

#include <vector>

namespace wenlark {

// Windows virtual-key codes of the keys the reader acts on.
namespace vk {
inline constexpr int Tab = 0x09, Enter = 0x0D, Control = 0x11, Alt = 0x12, Escape = 0x1B, Space = 0x20;
inline constexpr int PageUp = 0x21, PageDown = 0x22, End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27,
                     Down = 0x28;
inline constexpr int Digit0 = 0x30, Digit9 = 0x39;
inline constexpr int KeyA = 0x41, KeyC = 0x43, KeyD = 0x44, KeyE = 0x45, KeyF = 0x46, KeyH = 0x48, KeyL = 0x4C;
inline constexpr int KeyN = 0x4E, KeyO = 0x4F, KeyR = 0x52, KeyS = 0x53, KeyT = 0x54, KeyU = 0x55, KeyW = 0x57;
inline constexpr int KeyY = 0x59;
inline constexpr int KeypadMultiply = 0x6A, KeypadPlus = 0x6B, KeypadMinus = 0x6D, KeypadDivide = 0x6F;
inline constexpr int F1 = 0x70, F3 = 0x72, F11 = 0x7A;
inline constexpr int Equals = 0xBB, Minus = 0xBD, Slash = 0xBF, BracketLeft = 0xDB, BracketRight = 0xDD;
} // namespace vk

enum class ReaderCommand {
    NextPage,
    PreviousPage,
    ToggleBookmark,
    CloseBook,
    EnterFullScreen,
    LeaveFullScreen,
    TogglePanel,
    CtrlPressed,
    CtrlReleased,
    // The box the wheel target names, one step up (value +1) or down (-1).
    StepTarget,
    // The same from the wheel, which also carries a step up of the brightness
    // box into `Brightness` and a step down of the font-size box into `FontSize`.
    WheelStepTarget,
    // Ctrl+Up/Down: `Brightness` + value within -10..10; the box follows when that changed it.
    StepBrightness,
    // Ctrl+Left/Right: `Brightness` and the box back to 0 unless it is 0 already.
    ClearBrightness,
    // E, D: `Brightness` + value within -10..10; the box follows when it shows another number.
    // C: value 0 sets `Brightness` to 0 instead.
    ShiftBrightness,
    ZeroBrightness,
    SelectEngine,    // value: the engine, then a repaint
    StepLineSpacing, // value: ±10 on the line-spacing box, within 20..70
    StepFontSize,    // value: ±2 on `FontSize`, within 20..50; the box follows
    SelectStyle,     // value: the slot
    Minimize,
    Quit,
    // Beside the table: Home and End with the panel hidden, and F1.
    JumpToStart,
    JumpToEnd,
    ShowKeySheet,
    // Beside the table, with a book open and the panel hidden: T the chapter
    // list, R the list with its rule row, H the first line of the page taken
    // as a heading or no longer.
    ShowChapterList,
    ShowChapterRule,
    ToggleHeadingMark,
    // U with the panel hidden: the book read again in the next encoding.
    NextEncoding,
    // "/" with the panel hidden, and F3 (value +1) and Shift+F3 (-1).
    OpenSearch,
    StepSearchHit,
};

struct Command {
    ReaderCommand action;
    int value = 0;
    friend bool operator==(const Command&, const Command&) = default;
};

// What the key rules depend on besides the key.
struct KeyContext {
    bool ctrlDown = false;   // as the key messages said, not the keyboard's live state
    bool fullScreen = false; // the window has no frame
    bool fileLoaded = false;
    bool panelShown = false;
    int fontSize = 0;
    bool targetHoldsEdit = false; // the wheel target's name contains "Edit"
    bool shiftHeld = false;       // with the key itself
};

struct KeyOutcome {
    std::vector<Command> commands;
    bool consumed = false; // the key does not go on to the focused control
};

// Every row of the key table that a key-down fires, in the table's order.
KeyOutcome commandsForKeyDown(int virtualKey, const KeyContext& context);

// The key-up rows: Ctrl is let go; Alt toggles the panel.
std::vector<Command> commandsForKeyUp(int virtualKey);

// One wheel message: only a single notch (delta ±120) with no button and no
// Ctrl or Shift counts. With the panel shown it steps the wheel target (away
// from the user up), otherwise it pages (away from the user back). The
// message always goes on to the focused control as well.
std::vector<Command> commandsForWheel(int delta, bool buttonHeld, bool ctrlOrShiftHeld, bool panelShown);

} // namespace wenlark
