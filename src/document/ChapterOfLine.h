#pragma once

#include <span>
#include <string>
#include <string_view>

#include "document/ChapterScan.h"

namespace wenlark {

// The heading of the chapter that holds `line`: the trimmed text of the last
// entry of the list at or before it that is not doubted. Empty before the
// first chapter and for a line the lines do not have.
std::u16string_view chapterHeadingOf(const ChapterList& list, LinesView lines, int line);
// The same from the headings a list found by findChapters holds, in a book of `lineCount` lines.
std::u16string_view chapterHeadingOf(const ChapterList& list, int lineCount, int line);

} // namespace wenlark
