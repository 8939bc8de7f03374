#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Status.h"
#include "document/DocumentHost.h"
#include "document/ReadingState.h"

namespace wenlark {

// A click (or Enter) on an entry of the book list: the open book is saved and
// closed, then the entry is opened. A folder entry leaves no book open; any
// other entry that is no readable book is reported, with no book open.
Status openListedBook(ReadingState& state, DocumentHost& host, const std::u16string& selectedPath);

// The file a drop of these paths would import: the first one, when it is a
// ".txt" file (in any case) of at least 3 bytes; none when the drop would be
// ignored. A drag that carries none is refused before it is dropped.
std::optional<std::u16string> importableDrop(const std::vector<std::u16string>& droppedPaths);

// Files dropped on the window: the importable one is read, reflowed and copied
// into the program folder, and then becomes the open book, its reading
// position and bookmarks carried to the same characters of the copy (unless
// the copy was there already: then they count its lines already). Anything
// else is ignored. A drop that fails (the settings save, the read or the copy
// refused) changes nothing of the open book, its title, its page or the
// settings' last book.
Status importDroppedBook(ReadingState& state, DocumentHost& host, const std::vector<std::u16string>& droppedPaths);

} // namespace wenlark
