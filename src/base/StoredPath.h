#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wenlark {

// A whole path as a value of the settings file, every byte of it kept. The
// file is UTF-8 text and a line break ends a value, so "%", control
// characters and, in a path that is not UTF-8, every byte beyond ASCII are
// written as "%" and two hexadecimal digits; so is a blank or a quote at
// either end, which the reader would strip. Any other path reads as it is.
std::u16string storedPathText(std::u16string_view path);

// The path again (in the program's spelling, FileNames.h); none for text
// that no stored path gives: empty, not absolute, a "%" without two
// hexadecimal digits after it, or a NUL byte.
std::optional<std::u16string> pathFromStoredText(std::u16string_view text);

} // namespace wenlark
