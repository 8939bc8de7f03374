#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/ReadingState.h"

namespace wenlark {

// The short notes that say in full screen, where the bar is gone, what a key
// did to the book.

// The page's place by text line: "第 225 行 / 8662".
std::u16string placeNote(const ReadingState& state);

// What a bookmark toggle did, from the `Labels` before and after it:
// "书签 3 已加" or "书签 3 已删" (several deleted: "书签 3、4 已删"). A
// bookmark's number is its place among the book's bookmarks, counted from
// the start of the book. Nothing when the toggle changed nothing.
std::optional<std::u16string> bookmarkNote(const std::vector<int>& before, const std::vector<int>& after);

} // namespace wenlark
