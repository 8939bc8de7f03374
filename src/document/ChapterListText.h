#pragma once

#include <span>
#include <string>

#include "document/ChapterScan.h"

namespace wenlark {

// The chapter list as "wenlark --chapters" prints it, in UTF-8: one row per
// heading that is not doubted, tab-separated: the line counted from 1, the
// level, the number or "-", the line as the book holds it; then one row per
// gap: "gap", the first and the last missing number.
std::string chapterListText(std::span<const std::u16string> lines, const ChapterList& list);

} // namespace wenlark
