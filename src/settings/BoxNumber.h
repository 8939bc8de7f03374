#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wenlark {

// The integer an edit box holds, read as the program reads its boxes: decimal
// with a sign, or hexadecimal after "0x" or "$", within 32 bits.
std::optional<int> boxInteger(std::u16string_view text);

// The error shown when a box holds no integer.
std::u16string notAnIntegerMessage(std::u16string_view text);

} // namespace wenlark
