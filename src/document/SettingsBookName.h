#pragma once

#include <string>
#include <string_view>

namespace wenlark {

// A book's file name as the settings file holds it: the name of the book's
// section and the value of "LastFile". It is the name itself, except where the
// name would not read back as written: a line break would end the line, the
// reader trims blanks and tabs at either end, and an unpaired surrogate has no
// UTF-8 spelling. Each of those becomes U+FFFD, so such a book still keeps its
// place and never makes a write of the settings file fail.
std::u16string settingsBookName(std::u16string_view bookName);

} // namespace wenlark
