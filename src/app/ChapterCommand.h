#pragma once

#include <cstdio>
#include <string>

namespace wenlark {

// The option that prints a book's chapter list instead of opening the window.
inline constexpr const char* ChaptersOption = "--chapters";

// "wenlark --chapters BOOK": prints the book's chapter list to `out` with the
// reader's rule and marks for it from the settings file of `programFolder`
// (ending in "/"), and writes nothing else. A book that cannot be read gives
// its "Cannot open file" message on `err` and 1; no book gives a usage line and 2.
int printChapterList(const char* book, const std::u16string& programFolder, std::FILE* out, std::FILE* err);

} // namespace wenlark
