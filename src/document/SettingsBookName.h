#pragma once

#include <string>
#include <string_view>

namespace wenlark {

// A book's file name as the settings file holds it: the name of the book's
// section. It is the name itself, except where the name would not read back
// as written: a line break would end the line, the reader trims blanks and
// tabs at either end of a section name, and an unpaired surrogate has no
// UTF-8 spelling. Each of those becomes U+FFFD, so such a book still keeps its
// place and never makes a write of the settings file fail.
std::u16string settingsBookName(std::u16string_view bookName);

// The value of "LastFile": as the section's name, but with the blanks at its
// ends kept, since a value keeps them (in quotes), so that the book is found
// again by its name.
std::u16string lastFileName(std::u16string_view bookName);

} // namespace wenlark
