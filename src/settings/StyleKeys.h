#pragma once

#include <string>
#include <string_view>

#include "document/StyleSlots.h"

namespace wenlark {

// A per-style key: the name followed by the slot number in two digits ("Size03").
std::u16string styleKey(std::u16string_view name, int slot);

// The font size a slot has before the user sets one: 25, 25, 22, 22 … 10, 10.
int defaultFontSize(int slot);

int clampTo(int value, int low, int high);

} // namespace wenlark
