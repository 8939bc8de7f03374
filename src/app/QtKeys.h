#pragma once

#include <Qt>

namespace wenlark {

// The Windows virtual-key code of a Qt key, or 0 for keys the reader has no
// code for. Keypad keys have codes of their own (digits 0x60.., "*" 0x6A …).
int virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace wenlark
