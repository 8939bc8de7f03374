#pragma once

#include "document/DocumentHost.h"
#include "document/ReadingState.h"
#include "base/Status.h"

namespace wenlark {

// `Labels` has this many entries once a book is open: [0] the reading line,
// [1..27] the bookmarks, newest first (-1 deleted, 0 free).
inline constexpr int LabelCount = 28;
// A book reopens with at most this many bookmarks, read from keys up to LabelsMaxKey.
inline constexpr int LoadedBookmarkMax = 26;
inline constexpr int LabelsMaxKey = 126;
// Books shorter than this get no automatic labels.
inline constexpr int HeadingScanMinLines = 16;

// Called by openBook once `Lines` and `LineCount` hold the new book: sets
// `BookName` from `FilePath`, restores `PageLine`/`PageChar` and the bookmarks
// from the book's section of the settings file, and finds the automatic
// chapter labels (`SubLabels`).
void loadBookmarksAndChapters(ReadingState& state);

// Finds the automatic chapter labels (`SubLabels`) in `Lines` again; a book
// shorter than HeadingScanMinLines keeps the ones it has.
void findAutomaticChapters(ReadingState& state);

// Writes the book's "Labels0" (the line it reopens at) and "SubLabels0" (the
// character in that line) in one replacement of the settings file, so that
// even a killed program reopens at the character.
Status storeReadingPosition(ReadingState& state, int line, int character);

// Deletes every bookmark on the current page (`PageLine`..`DrawLine`), or sets
// one at `PageLine` when there is none; then redraws the bar and saves all
// settings. Returns the save's status so the window can show a refused write.
Status toggleBookmark(ReadingState& state, DocumentHost& host);

} // namespace wenlark
