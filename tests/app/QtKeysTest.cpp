/*
 * Checks that virtualKeyOf turns a Qt key and its modifiers into a key code. The keypad modifier
 * picks the keypad's codes, while a key reported as its shifted symbol maps back to the key that
 * carries it.
 */
#include <gtest/gtest.h>

#include "app/QtKeys.h"
#include "input/KeyMap.h"

namespace wenlark {
namespace {

TEST(QtKeys, KeypadDigitsAreNotMainDigits)
{
    EXPECT_EQ(virtualKeyOf(Qt::Key_5, Qt::NoModifier), 0x35);
    // The same Qt key gives 0x35 from the main row but 0x65 with KeypadModifier.
    EXPECT_EQ(virtualKeyOf(Qt::Key_5, Qt::KeypadModifier), 0x65);
    EXPECT_EQ(virtualKeyOf(Qt::Key_Asterisk, Qt::KeypadModifier), 0x6A);
    EXPECT_EQ(virtualKeyOf(Qt::Key_Enter, Qt::KeypadModifier), vk::Enter);
    EXPECT_EQ(virtualKeyOf(Qt::Key_L, Qt::NoModifier), vk::KeyL);
    EXPECT_EQ(virtualKeyOf(Qt::Key_F11, Qt::NoModifier), vk::F11);
    EXPECT_EQ(virtualKeyOf(Qt::Key_BracketLeft, Qt::NoModifier), 0xDB);
    EXPECT_EQ(virtualKeyOf(Qt::Key_Slash, Qt::NoModifier), vk::Slash);
    EXPECT_EQ(virtualKeyOf(Qt::Key_Slash, Qt::KeypadModifier), vk::KeypadDivide);
}

TEST(QtKeys, AShiftedKeyIsStillItsKey)
{
    struct Row {
        Qt::Key key; // what Qt reports with Shift held
        int code;
        const char* catches;
    };
    // clang-format off
    const Row rows[] = {
        {Qt::Key_Plus, 0xBB, "Shift+= is the line-spacing key the hints name as +"},
        {Qt::Key_Underscore, 0xBD, "Shift+-"},
        {Qt::Key_BraceLeft, 0xDB, "Shift+["},
        {Qt::Key_BraceRight, 0xDD, "Shift+]"},
        {Qt::Key_Exclam, 0x31, "Shift+1 is the digit key"},
        {Qt::Key_ParenRight, 0x30, "Shift+0"},
        {Qt::Key_Asterisk, 0x38, "Shift+8, not the keypad's *"},
    };
    // clang-format on
    for (const Row& row : rows) {
        // On a failure, gtest prints the row's catches text beside the mismatch.
        SCOPED_TRACE(row.catches);
        EXPECT_EQ(virtualKeyOf(row.key, Qt::ShiftModifier), row.code);
    }
    // The keypad keeps its own codes with or without Shift.
    EXPECT_EQ(virtualKeyOf(Qt::Key_Plus, Qt::KeypadModifier | Qt::ShiftModifier), 0x6B);
}

} // namespace
} // namespace wenlark
