#pragma once

#include <string>
#include <vector>

#include "document/DocumentHost.h"
#include "document/ReadingState.h"
#include "base/Status.h"

namespace wenlark {

// A click (or Enter) on an entry of the book list: the open book is saved and
// closed, then the entry is opened. A folder entry leaves no book open; any
// other entry that is no readable book is reported, with no book open.
Status openListedBook(ReadingState& state, DocumentHost& host, const std::u16string& selectedPath);

// Files dropped on the window: the first one, when it is a ".txt" file (in any
// case), is opened, reflowed and copied into the program folder. Anything else
// is ignored.
Status importDroppedBook(ReadingState& state, DocumentHost& host, const std::vector<std::u16string>& droppedPaths);

} // namespace wenlark
