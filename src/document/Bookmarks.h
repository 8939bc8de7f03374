#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "base/Status.h"
#include "document/DocumentHost.h"
#include "document/ReadingState.h"

namespace wenlark {

// `Labels` has this many entries once a book is open: [0] the reading line,
// [1..27] the bookmarks, newest first (-1 deleted, 0 free).
inline constexpr int LabelCount = 28;
// A book reopens with at most this many bookmarks, read from keys up to LabelsMaxKey.
inline constexpr int LoadedBookmarkMax = 26;
inline constexpr int LabelsMaxKey = 126;
// Books shorter than this get no automatic labels.
inline constexpr int HeadingScanMinLines = 16;

// A book's reading position and bookmarks as its section of the settings file
// holds them, for the text `lines`.
struct BookMarks {
    std::vector<int> labels; // as `Labels`: LabelCount entries
    int pageLine = 0;
    int pageChar = 1;
};
BookMarks readBookMarks(const IniFile& settings, const std::u16string& bookName, const BookLines& lines);
// The line the book's section stores as its reading line ("Labels0"), before
// it is checked against the book's lines; none when it stores none.
std::optional<int> storedReadingLine(const IniFile& settings, const std::u16string& bookName);
BookMarks readBookMarks(const IniFile& settings, const std::u16string& bookName, const TextLines& lines);

// Called by openBook once `Lines` and `LineCount` hold the new book: sets
// `BookName` from `FilePath`, restores `PageLine`/`PageChar` and the bookmarks
// from the book's section of the settings file, and finds the automatic
// chapter labels (`SubLabels`).
void loadBookmarksAndChapters(ReadingState& state);

// Finds the automatic chapter labels (`SubLabels`) of the lines held now. A
// book read through its line index has none until the background work
// (BookWork.h) has scanned it.
void findChapterLabels(ReadingState& state);

// The key of entry `entry` of `Labels` in the book's section: "Labels0" the
// reading line, "Labels1" … "Labels27" the bookmarks.
std::u16string labelsKey(int entry);

// The edits that store the bookmarks, entries 1.. of `Labels`: a bookmark's
// line under its key, and no key for a free or deleted entry.
std::vector<IniEdit> bookmarkKeyEdits(const ReadingState& state);

// The automatic chapter labels of the first `lineCount` lines; none when
// stopped first.
std::optional<std::vector<int>> chapterLabelsOf(const BookLines& lines, int lineCount, std::stop_token stop = {});

// The edits that store the open book's reading position (line and character)
// and its bookmarks in its section; free and deleted entries lose their keys.
std::vector<IniEdit> bookMarkEdits(const ReadingState& state);

// Writes the book's "Labels0" (the line it reopens at) and "SubLabels0" (the
// character in that line) in one replacement of the settings file, so that
// even a killed program reopens at the character.
Status storeReadingPosition(ReadingState& state, int line, int character);

// Deletes every bookmark on the current page (`PageLine`..`DrawLine`), or sets
// one at `PageLine` when there is none; then redraws the bar and saves all
// settings. Returns the save's status so the window can show a refused write.
Status toggleBookmark(ReadingState& state, DocumentHost& host);

} // namespace wenlark
