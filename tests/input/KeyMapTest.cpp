/*
 * Checks how key and wheel events map to reader commands, without a window. Each key-down row
 * passes a key code and a KeyContext to commandsForKeyDown, then compares the ordered commands and
 * the consumed flag. The same key can map differently by context: Esc gives LeaveFullScreen,
 * CloseBook or TogglePanel. Key-up is checked for Control, Alt and an ignored key, and the wheel
 * table covers notch sizes, buttons and modifiers.
 */
#include <gtest/gtest.h>

#include "input/KeyMap.h"

namespace wenlark {
namespace {

using enum ReaderCommand;
using Commands = std::vector<Command>;

// A windowed reader with a book open. The digit, Home, End, T, R, H, N, Y, slash and F3 rows use
// it, and the T and H rows without a book show that those keys need one.
constexpr KeyContext kWindowWithBook{.fileLoaded = true, .fontSize = 24};

// Each row is checked on its own. A key with two commands, such as Right, must give them in the
// listed order.
TEST(KeyMap, KeyDownFiresTheRowsOfTheTableInOrder)
{
    // clang-format off
    struct Row {
        // Shown by SCOPED_TRACE, so a failing expectation names its row.
        const char* what;
        // Mostly vk constants; a few rows use raw codes that have no vk name.
        int key;
        // Designated initialisers set only the flags a row needs; every other field keeps its
        // default, and {} leaves all of them so.
        KeyContext context;
        // The expected commands in order, where an empty list means the key does nothing in that
        // context. Each entry is a command, with an integer argument where one is given.
        Commands commands;
        // Defaults to false. The W row with the panel shown sets it false explicitly, even though
        // the same two commands fire as without the panel.
        bool consumed = false;
    } rows[] = {
        {"space pages forward", vk::Space, {}, {{NextPage}}},
        {"enter pages forward", vk::Enter, {}, {{NextPage}}},
        {"ctrl+enter toggles full screen instead", vk::Enter, {.ctrlDown = true, .fileLoaded = true},
         {{EnterFullScreen}}},
        {"page down pages forward even with ctrl", vk::PageDown, {.ctrlDown = true}, {{NextPage}}},
        // Right and Down page forward and then step the target down: both rows fire.
        {"right pages forward and steps the target down", vk::Right, {}, {{NextPage}, {StepTarget, -1}}},
        {"ctrl+right resets the brightness instead of paging", vk::Right, {.ctrlDown = true},
         {{ClearBrightness}}},
        {"left pages back", vk::Left, {}, {{PreviousPage}}},
        {"with the panel shown left steps the target up instead", vk::Left, {.panelShown = true},
         {{StepTarget, +1}}},
        {"ctrl+up steps the brightness and does not page back", vk::Up, {.ctrlDown = true},
         {{StepBrightness, +1}}},
        {"ctrl+down steps it down", vk::Down, {.ctrlDown = true}, {{StepBrightness, -1}}},
        {"ctrl+left resets the brightness", vk::Left, {.ctrlDown = true}, {{ClearBrightness}}},
        {"page up pages back even with ctrl", vk::PageUp, {.ctrlDown = true}, {{PreviousPage}}},
        {"L toggles a bookmark and goes no further", vk::KeyL, {}, {{ToggleBookmark}}, true},
        {"F quits", vk::KeyF, {}, {{Quit}}},
        {"A minimises", vk::KeyA, {}, {{Minimize}}},
        {"F11 in a window goes full screen", vk::F11, {}, {{EnterFullScreen}}},
        {"W in a window goes full screen, steps down and goes no further", vk::KeyW, {},
         {{EnterFullScreen}, {StepTarget, -1}}, true},
        {"W in full screen goes back to a window", vk::KeyW, {.fullScreen = true},
         {{LeaveFullScreen}, {StepTarget, -1}}, true},
        {"W with the panel shown goes on to the focused control", vk::KeyW, {.panelShown = true},
         {{EnterFullScreen}, {StepTarget, -1}}, false},
        {"Esc in full screen goes back to a window", vk::Escape, {.fullScreen = true, .fileLoaded = true},
         {{LeaveFullScreen}}},
        {"Esc in a window closes the book", vk::Escape, {.fileLoaded = true}, {{CloseBook}}},
        {"Esc with no book shows the panel", vk::Escape, {}, {{TogglePanel}}},
        {"ctrl is remembered", vk::Control, {}, {{CtrlPressed}}},
        {"alt toggles the panel twice", vk::Alt, {}, {{TogglePanel}, {TogglePanel}}},
        {"S toggles the panel", vk::KeyS, {}, {{TogglePanel}}},
        {"O toggles the panel too", vk::KeyO, {}, {{TogglePanel}}},
        {"tab toggles the panel", vk::Tab, {}, {{TogglePanel}}},
        {"keypad / picks engine 3", vk::KeypadDivide, {}, {{SelectEngine, 3}}},
        {"keypad * picks engine 2", vk::KeypadMultiply, {}, {{SelectEngine, 2}}},
        {"minus steps the line spacing down", vk::Minus, {}, {{StepLineSpacing, -10}}},
        {"keypad minus too", vk::KeypadMinus, {}, {{StepLineSpacing, -10}}},
        {"equals steps the line spacing up", vk::Equals, {}, {{StepLineSpacing, +10}}},
        {"keypad plus too", vk::KeypadPlus, {}, {{StepLineSpacing, +10}}},
        {"[ shrinks the font above 20", vk::BracketLeft, {.fontSize = 21}, {{StepFontSize, -2}}},
        {"[ does nothing at 20", vk::BracketLeft, {.fontSize = 20}, {}},
        {"] grows the font below 50", vk::BracketRight, {.fontSize = 49}, {{StepFontSize, +2}}},
        {"] does nothing at 50", vk::BracketRight, {.fontSize = 50}, {}},
        {"C clears the brightness", vk::KeyC, {}, {{ZeroBrightness}}},
        {"D darkens", vk::KeyD, {}, {{ShiftBrightness, -1}}},
        {"E lightens", vk::KeyE, {}, {{ShiftBrightness, +1}}},
        {"1 selects slot 1", vk::Digit0 + 1, kWindowWithBook, {{SelectStyle, 1}}},
        {"9 selects slot 9", vk::Digit9, kWindowWithBook, {{SelectStyle, 9}}},
        {"0 selects slot 10", vk::Digit0, kWindowWithBook, {{SelectStyle, 10}}},
        {"a digit goes into an edit box under the pointer", vk::Digit0 + 5, {.targetHoldsEdit = true}, {}},
        {"keypad digits select nothing", 0x65, {}, {}},
        {"Home goes to the start of the book", vk::Home, kWindowWithBook, {{JumpToStart}}},
        {"End goes to its end", vk::End, kWindowWithBook, {{JumpToEnd}}},
        {"with the panel shown Home and End are the book list's", vk::Home, {.panelShown = true}, {}},
        {"the same for End", vk::End, {.panelShown = true}, {}},
        {"F1 shows the key sheet, with the panel shown too", vk::F1, {.panelShown = true}, {{ShowKeySheet}}, true},
        {"T shows the chapter list", vk::KeyT, kWindowWithBook, {{ShowChapterList}}, true},
        {"T without a book does nothing", vk::KeyT, {}, {}},
        {"T with the panel shown goes on to the panel", vk::KeyT, {.fileLoaded = true, .panelShown = true}, {}},
        {"R shows the list with its rule row", vk::KeyR, kWindowWithBook, {{ShowChapterRule}}, true},
        {"H marks the page's first line", vk::KeyH, kWindowWithBook, {{ToggleHeadingMark}}, true},
        {"H without a book does nothing", vk::KeyH, {}, {}},
        {"N and Y act only in the list", vk::KeyN, kWindowWithBook, {}},
        {"the same for Y", vk::KeyY, kWindowWithBook, {}},
        {"/ opens the search bar", vk::Slash, kWindowWithBook, {{OpenSearch}}, true},
        {"with the panel shown / is the panel's", vk::Slash, {.panelShown = true}, {}},
        {"F3 steps to the next hit", vk::F3, kWindowWithBook, {{StepSearchHit, +1}}, true},
        {"Shift+F3 to the one before", vk::F3, {.fileLoaded = true, .shiftHeld = true}, {{StepSearchHit, -1}}, true},
        {"an unknown key does nothing", 0x99, {}, {}},
        {"a key without a code does nothing", 0, {}, {}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const KeyOutcome outcome = commandsForKeyDown(row.key, row.context);
        // Compares whole vectors, so an extra, missing or reordered command fails the row.
        EXPECT_EQ(outcome.commands, row.commands);
        // Checked apart from the commands, because the W rows with and without the panel differ
        // only here.
        EXPECT_EQ(outcome.consumed, row.consumed);
    }
}

// Control's key-up pairs with the CtrlPressed fired on key-down, while Space yields an empty list.
TEST(KeyMap, KeyUpLetsCtrlGoAndAltTogglesThePanel)
{
    EXPECT_EQ(commandsForKeyUp(vk::Control), Commands{{CtrlReleased}});
    EXPECT_EQ(commandsForKeyUp(vk::Alt), Commands{{TogglePanel}});
    EXPECT_EQ(commandsForKeyUp(vk::Space), Commands{});
}

// A wheel event acts only for a delta of exactly plus or minus 120, with no button and neither
// ctrl nor shift held. Positive deltas page back or step the target up. Negative deltas page
// forward or step it down. panelShown decides between paging and stepping.
TEST(KeyMap, OnlySingleNotchesWithoutButtonsOrModifiersCount)
{
    // clang-format off
    struct Row {
        const char* what;
        int delta;
        bool button;
        bool ctrlOrShift;
        bool panelShown;
        Commands commands;
    } rows[] = {
        {"away pages back", 120, false, false, false, {{PreviousPage}}},
        {"toward pages forward", -120, false, false, false, {{NextPage}}},
        {"away steps the target up with the panel shown", 120, false, false, true, {{WheelStepTarget, +1}}},
        {"toward steps it down", -120, false, false, true, {{WheelStepTarget, -1}}},
        {"two notches at once", 240, false, false, false, {}},
        {"a high-resolution wheel", 15, false, false, false, {}},
        {"a button held", 120, true, false, false, {}},
        {"ctrl or shift held", -120, false, true, true, {}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The four flags are plain arguments, so no context struct is built.
        EXPECT_EQ(commandsForWheel(row.delta, row.button, row.ctrlOrShift, row.panelShown), row.commands);
    }
}

} // namespace
} // namespace wenlark
