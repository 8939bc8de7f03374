/*
 * Tests the pure key mapping: which ReaderCommands a key press gives in a given KeyContext, which
 * wheel steps turn a page, and how Qt keys become the virtual key codes the table uses.
 */
#include <gtest/gtest.h>

#include "app/KeyMap.h"
#include "app/QtKeys.h"

namespace wenlark {
namespace {

using enum ReaderCommand;
using Commands = std::vector<ReaderCommand>;

TEST(KeyMap, KeyDownFiresTheRowsOfTheTableInOrder)
{
    struct Row {
        const char* what;
        int key;
        KeyContext context;
        Commands commands;
        // Whether the key press stops there; it is false unless a row says otherwise.
        bool consumed = false;
    } rows[] = {
        {"space pages forward", vk::Space, {}, {NextPage}},
        {"enter pages forward", vk::Enter, {}, {NextPage}},
        {"ctrl+enter toggles full screen instead", vk::Enter, {.ctrlDown = true, .fileLoaded = true}, {EnterFullScreen}},
        {"page down pages forward even with ctrl", vk::PageDown, {.ctrlDown = true}, {NextPage}},
        {"right and down page forward", vk::Right, {}, {NextPage}},
        {"ctrl+right does not page", vk::Right, {.ctrlDown = true}, {}},
        {"left pages back", vk::Left, {}, {PreviousPage}},
        {"ctrl+up does not page back", vk::Up, {.ctrlDown = true}, {}},
        {"page up pages back even with ctrl", vk::PageUp, {.ctrlDown = true}, {PreviousPage}},
        {"L toggles a bookmark and goes no further", vk::KeyL, {}, {ToggleBookmark}, true},
        {"F quits", vk::KeyF, {}, {Quit}},
        {"F11 in a window goes full screen", vk::F11, {}, {EnterFullScreen}},
        {"W in full screen goes back to a window", vk::KeyW, {.fullScreen = true}, {LeaveFullScreen}, true},
        {"Esc in full screen goes back to a window", vk::Escape, {.fullScreen = true, .fileLoaded = true},
         {LeaveFullScreen}},
        {"Esc in a window closes the book", vk::Escape, {.fileLoaded = true}, {CloseBook}},
        {"Esc with nothing open does nothing yet", vk::Escape, {}, {}},
        {"ctrl is remembered", vk::Control, {}, {CtrlPressed}},
        {"an unknown key does nothing", 0x99, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The same key can give different commands depending on ctrl, full screen and whether a
        // book is loaded.
        const KeyOutcome outcome = commandsForKeyDown(row.key, row.context);
        EXPECT_EQ(outcome.commands, row.commands);
        EXPECT_EQ(outcome.consumed, row.consumed);
    }
}

TEST(KeyMap, OnlySingleNotchesWithoutButtonsOrModifiersCount)
{
    // One notch is 120; a positive delta pages back and a negative one pages forward.
    EXPECT_EQ(commandsForWheel(120, false, false), Commands{PreviousPage});
    EXPECT_EQ(commandsForWheel(-120, false, false), Commands{NextPage});
    // Exactly one notch counts, so both larger steps and the small steps of high-resolution wheels
    // are ignored.
    EXPECT_EQ(commandsForWheel(240, false, false), Commands{}); // two notches at once
    EXPECT_EQ(commandsForWheel(15, false, false), Commands{});  // a high-resolution wheel
    // Setting either flag suppresses paging.
    EXPECT_EQ(commandsForWheel(120, true, false), Commands{});
    EXPECT_EQ(commandsForWheel(-120, false, true), Commands{});
}

TEST(QtKeys, KeypadDigitsAreNotMainDigits)
{
    EXPECT_EQ(virtualKeyOf(Qt::Key_5, Qt::NoModifier), 0x35);
    // KeypadModifier gives keypad digits and the asterisk codes of their own, distinct from the
    // main keys.
    EXPECT_EQ(virtualKeyOf(Qt::Key_5, Qt::KeypadModifier), 0x65);
    EXPECT_EQ(virtualKeyOf(Qt::Key_Asterisk, Qt::KeypadModifier), 0x6A);
    // Keypad Enter maps to the same code as the main Enter key.
    EXPECT_EQ(virtualKeyOf(Qt::Key_Enter, Qt::KeypadModifier), vk::Enter);
    EXPECT_EQ(virtualKeyOf(Qt::Key_L, Qt::NoModifier), vk::KeyL);
    EXPECT_EQ(virtualKeyOf(Qt::Key_F11, Qt::NoModifier), vk::F11);
    EXPECT_EQ(virtualKeyOf(Qt::Key_BracketLeft, Qt::NoModifier), 0xDB);
}

} // namespace
} // namespace wenlark
