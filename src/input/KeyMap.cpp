/*
 * Turns key-down, key-up and wheel messages into reader commands. commandsForKeyDown walks the
 * constant key-down table in order. A row fires when its keys match the key and Ctrl state and its
 * condition holds in the KeyContext. Each firing row can mark the key consumed and can append its
 * command, with the digit and Shift placeholders resolved to real values. Key-up and wheel
 * messages are mapped directly in code, without the table.
 */
#include "input/KeyMap.h"

#include <array>
#include <optional>

#include "settings/SettingKeys.h"

namespace wenlark {
namespace {

// Either ignores Ctrl, Held needs it down, and NotHeld needs it up.
enum class CtrlRule { Either, Held, NotHeld };

// One key a row answers to. A bare {code} leaves the rule at Either, and the unused entries of a
// row's three stay at code 0, which matches skips.
struct KeyMatch {
    int code = 0; // 0: no key
    CtrlRule ctrl = CtrlRule::Either;
};

// The state a row needs besides the key, read by holds from the KeyContext.
enum class Condition {
    Always,
    FullScreen,
    Windowed,
    WindowedWithBook,
    WindowedWithoutBook,
    PanelShown,
    PanelHidden,
    FontSizeAboveKeyRange,
    FontSizeBelowKeyRange,
    TargetWithoutEdit,
    BookWithPanelHidden,
};

// The value of a digit row: the digit's slot, "0" giving 10.
constexpr int kSlotOfDigit = -1000;
// Neither placeholder equals any real value in the table, and commandsForKeyDown replaces both
// before a command leaves it.
constexpr int kShiftStep = -1001; // +1, or -1 with Shift held

// A row fires when any of its keys matches. stops and command act on their own, so a row can
// consume a key without a command (step 23), or give a command and let the key go on.
struct KeyRow {
    std::array<KeyMatch, 3> keys;
    Condition condition = Condition::Always;
    std::optional<ReaderCommand> command; // none: the row only stops the key
    // The command's argument, or one of the placeholders above.
    int value = 0;
    bool stops = false; // the key goes no further
};

using enum ReaderCommand;
// Shorthands for a key that needs Ctrl down (withCtrl) or up (withoutCtrl).
constexpr KeyMatch withCtrl(int code)
{
    return {code, CtrlRule::Held};
}
constexpr KeyMatch withoutCtrl(int code)
{
    return {code, CtrlRule::NotHeld};
}

// The key-down table, tried row by row in this order for every key; a key
// may fire several rows. The comment names the step of the key map.
// clang-format off
constexpr KeyRow kKeyDownRows[] = {
    {.keys = {{{vk::Escape}}}, .condition = Condition::FullScreen, .command = LeaveFullScreen}, // 1
    {.keys = {{{vk::Escape}}}, .condition = Condition::WindowedWithBook, .command = CloseBook},
    {.keys = {{{vk::Escape}}}, .condition = Condition::WindowedWithoutBook, .command = TogglePanel},
    {.keys = {{withCtrl(vk::Enter), {vk::KeyW}, {vk::F11}}}, .condition = Condition::FullScreen, // 2
     .command = LeaveFullScreen},
    {.keys = {{withCtrl(vk::Enter), {vk::KeyW}, {vk::F11}}}, .condition = Condition::Windowed,
     .command = EnterFullScreen},
    {.keys = {{{vk::Space}, withoutCtrl(vk::Enter), {vk::PageDown}}}, .command = NextPage},
    {.keys = {{withoutCtrl(vk::Right), withoutCtrl(vk::Down)}}, .command = NextPage},
    {.keys = {{withoutCtrl(vk::Left), withoutCtrl(vk::Up), {vk::PageUp}}}, .condition = Condition::PanelShown, // 3
     .command = StepTarget, .value = +1},
    {.keys = {{withoutCtrl(vk::Left), withoutCtrl(vk::Up), {vk::PageUp}}}, .condition = Condition::PanelHidden,
     .command = PreviousPage},
    {.keys = {{{vk::KeyW}, withoutCtrl(vk::Right), withoutCtrl(vk::Down)}}, .command = StepTarget, .value = -1}, // 4
    {.keys = {{{vk::Control}}}, .command = CtrlPressed},                                  // 5
    {.keys = {{{vk::Alt}}}, .command = TogglePanel},                                      // 6
    {.keys = {{withCtrl(vk::Up)}}, .command = StepBrightness, .value = +1},               // 7
    {.keys = {{withCtrl(vk::Down)}}, .command = StepBrightness, .value = -1},             // 8
    {.keys = {{withCtrl(vk::Left), withCtrl(vk::Right)}}, .command = ClearBrightness},    // 9
    {.keys = {{{vk::KeypadDivide}}}, .command = SelectEngine, .value = 3},                // 10
    {.keys = {{{vk::KeypadMultiply}}}, .command = SelectEngine, .value = 2},              // 11
    {.keys = {{{vk::Minus}, {vk::KeypadMinus}}}, .command = StepLineSpacing, .value = -10}, // 12
    {.keys = {{{vk::Equals}, {vk::KeypadPlus}}}, .command = StepLineSpacing, .value = +10}, // 13
    {.keys = {{{vk::BracketLeft}}}, .condition = Condition::FontSizeAboveKeyRange, .command = StepFontSize, // 14
     .value = -2},
    {.keys = {{{vk::BracketRight}}}, .condition = Condition::FontSizeBelowKeyRange, .command = StepFontSize, // 15
     .value = +2},
    {.keys = {{{vk::KeyS}, {vk::KeyO}}}, .command = TogglePanel},                         // 16
    {.keys = {{{vk::KeyL}}}, .command = ToggleBookmark, .stops = true},                   // 17
    {.keys = {{{vk::KeyC}}}, .command = ZeroBrightness},                                  // 18
    {.keys = {{{vk::KeyD}}}, .command = ShiftBrightness, .value = -1},                    // 19
    {.keys = {{{vk::KeyE}}}, .command = ShiftBrightness, .value = +1},                    // 20
    // 21: the digits of the main keyboard, matched by range below.
    {.keys = {{{vk::Digit0}}}, .condition = Condition::TargetWithoutEdit, .command = SelectStyle,
     .value = kSlotOfDigit},
    {.keys = {{{vk::KeyF}}}, .command = Quit},                                            // 22
    {.keys = {{{vk::KeyW}}}, .condition = Condition::PanelHidden, .command = std::nullopt, .stops = true}, // 23
    {.keys = {{{vk::KeyA}}}, .command = Minimize},                                        // 24
    {.keys = {{{vk::Tab}, {vk::Alt}}}, .command = TogglePanel},                           // 25
    // Keys the table leaves free. With the panel shown, Home and End stay the book list's.
    {.keys = {{{vk::Home}}}, .condition = Condition::PanelHidden, .command = JumpToStart},
    {.keys = {{{vk::End}}}, .condition = Condition::PanelHidden, .command = JumpToEnd},
    {.keys = {{{vk::F1}}}, .command = ShowKeySheet, .stops = true}, // the sheet it opens takes no F1
    // The chapter list; the list then has the keyboard, so it takes no T, R or H.
    {.keys = {{{vk::KeyT}}}, .condition = Condition::BookWithPanelHidden, .command = ShowChapterList, .stops = true},
    {.keys = {{{vk::KeyR}}}, .condition = Condition::BookWithPanelHidden, .command = ShowChapterRule, .stops = true},
    {.keys = {{{vk::KeyH}}}, .condition = Condition::BookWithPanelHidden, .command = ToggleHeadingMark, .stops = true},
    {.keys = {{{vk::KeyU}}}, .condition = Condition::PanelHidden, .command = NextEncoding},
    {.keys = {{{vk::Slash}}}, .condition = Condition::PanelHidden, .command = OpenSearch, .stops = true},
    {.keys = {{{vk::F3}}}, .condition = Condition::PanelHidden, .command = StepSearchHit, .value = kShiftStep,
     .stops = true},
};
// clang-format on

bool isMainDigit(int key)
{
    // Only the codes Digit0..Digit9 (0x30..0x39) count as digits here.
    return key >= vk::Digit0 && key <= vk::Digit9;
}

bool matches(const KeyRow& row, int key, bool ctrlDown)
{
    for (const KeyMatch& match : row.keys) {
        if (match.code == 0)
            continue;
        // A row whose value is kSlotOfDigit answers to every main digit, not only the Digit0 it
        // lists.
        const bool sameKey = match.code == key || (row.value == kSlotOfDigit && isMainDigit(key));
        if (!sameKey)
            continue;
        // Unless the rule is Either, Ctrl must match ctrlDown. For example, Right with Ctrl down
        // fails withoutCtrl(Right) in the NextPage row and matches the withCtrl(Right) row of step
        // 9 instead.
        if (match.ctrl == CtrlRule::Either || (match.ctrl == CtrlRule::Held) == ctrlDown)
            return true;
    }
    return false;
}

// The font-size conditions compare against kFontSizeKeyRange: above its lowest for "[", below its
// highest for "]".
bool holds(Condition condition, const KeyContext& context)
{
    switch (condition) {
    case Condition::Always: return true;
    case Condition::FullScreen: return context.fullScreen;
    case Condition::Windowed: return !context.fullScreen;
    case Condition::WindowedWithBook: return !context.fullScreen && context.fileLoaded;
    case Condition::WindowedWithoutBook: return !context.fullScreen && !context.fileLoaded;
    case Condition::PanelShown: return context.panelShown;
    case Condition::PanelHidden: return !context.panelShown;
    case Condition::FontSizeAboveKeyRange: return context.fontSize > kFontSizeKeyRange.lowest;
    case Condition::FontSizeBelowKeyRange: return context.fontSize < kFontSizeKeyRange.highest;
    case Condition::TargetWithoutEdit: return !context.targetHoldsEdit;
    case Condition::BookWithPanelHidden: return context.fileLoaded && !context.panelShown;
    }
    // Reached only for a value outside the enum, and such a condition never holds.
    return false;
}

} // namespace

// Every row is tried, so one key can give several commands. For example, W in windowed mode with
// the panel hidden gives EnterFullScreen (step 2), then StepTarget -1 (step 4), and then the
// step-23 row consumes it without a command.
KeyOutcome commandsForKeyDown(int key, const KeyContext& context)
{
    KeyOutcome outcome;
    // Key 0 stands for no key and fires nothing.
    if (key == 0)
        return outcome;
    for (const KeyRow& row : kKeyDownRows) {
        if (!matches(row, key, context.ctrlDown) || !holds(row.condition, context))
            continue;
        // Consumption is recorded before the command check, so a row with no command still stops
        // the key.
        if (row.stops)
            outcome.consumed = true;
        if (!row.command)
            continue;
        // Placeholders become real values here. For the digits, Digit0 gives slot 10 and the
        // others their own number: Digit5 (0x35) gives 0x35 − 0x30 = 5. For kShiftStep, F3 gives
        // +1 and Shift+F3 gives −1.
        int value = row.value;
        if (row.value == kSlotOfDigit)
            value = key == vk::Digit0 ? 10 : key - vk::Digit0;
        else if (row.value == kShiftStep)
            value = context.shiftHeld ? -1 : +1;
        outcome.commands.push_back({*row.command, value});
    }
    return outcome;
}

// Key-up has no table: only Ctrl and Alt give commands, whatever the context.
std::vector<Command> commandsForKeyUp(int key)
{
    if (key == vk::Control)
        return {{CtrlReleased}};
    if (key == vk::Alt)
        return {{TogglePanel}};
    return {};
}

std::vector<Command> commandsForWheel(int delta, bool buttonHeld, bool ctrlOrShiftHeld, bool panelShown)
{
    // Only exactly one notch counts. A delta of 240 or 60 gives nothing, and so does a held button
    // or Ctrl or Shift.
    if (buttonHeld || ctrlOrShiftHeld || (delta != 120 && delta != -120))
        return {};
    // A delta of +120 means the wheel turned away from the user. That is +1 on the wheel target
    // with the panel shown, and otherwise the previous page.
    const bool awayFromUser = delta == 120;
    if (panelShown)
        return {{WheelStepTarget, awayFromUser ? +1 : -1}};
    return {{awayFromUser ? PreviousPage : NextPage}};
}

} // namespace wenlark
