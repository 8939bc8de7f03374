#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Status.h"
#include "document/DocumentHost.h"
#include "document/LineIndex.h"
#include "document/ReadingState.h"

namespace wenlark {

// What openBook did with `FilePath`; the state changed only when it opened.
enum class BookOpening { Opened, NothingThere, TooShort, Refused };

// Opens the book at `FilePath`: nothing happens when the path names nothing
// or the file holds fewer than 3 bytes. Anything else that is not a readable
// regular file (a folder, a FIFO, a device, a file that cannot be read) gives
// "Cannot open file "<path>". <reason>" and changes nothing. Otherwise the
// lines, the marks and the reading position are loaded, the title follows the
// book and the settings remember it as the last file. Does not repaint.
// A book read ahead (BookText.h) is taken instead of reading it again when it fits.
struct BookReadAhead;
Status openBook(ReadingState& state, DocumentHost& host, BookOpening* opening = nullptr,
                BookReadAhead* ahead = nullptr);

struct BookMarks;

// Makes `lines`, read from `path` in `encoding` (the reader's `choice` when
// made), the open book, as openBook does once the file is read: the marks (the
// stored ones, or `carried` when given, which are then stored at once), the
// chapter labels, the title, and the settings' last book.
Status installBook(ReadingState& state, DocumentHost& host, const std::u16string& path, BookLines lines,
                   TextEncoding encoding, std::optional<TextEncoding> choice, const BookMarks* carried = nullptr);

// Gives the open book, read through its line index, the index the background
// work made of it (BookWork.h): the whole of one that stopped short of the end,
// so the line count grows to the whole text's, or the same lines in the
// encoding the whole text decides, so `Encoding` follows. False when there is
// nothing new in it.
bool takeWholeIndex(ReadingState& state, std::shared_ptr<const LineIndex> whole);
// Makes the open book's index whole on the calling thread, for what has no
// background work to wait for (the command line, benchmarks).
void wholeIndexNow(ReadingState& state);

// The settings' record of the last book opened: "LastFile", its file name,
// and "LastPath", the whole path with every byte (StoredPath.h).
std::vector<IniEdit> lastBookEdits(const std::u16string& path);

// Stores the reading position and closes the book. Called only while a book is open.
Status closeBook(ReadingState& state, DocumentHost& host);

// When `FilePath` names nothing, looks for a regular file named `BookName` in
// AppDir/TXT/, AppDir and each folder above it, never the root; leaves the
// last path tried. Whatever is at `FilePath` stays: a folder there is
// reported by openBook, not swapped for a book of the same name elsewhere.
void findMovedBook(ReadingState& state);

// At start-up, when `FilePath` still names nothing after findMovedBook: the
// whole path of the last book ("LastPath"), when it names a regular file of
// the last book's name (`BookName`), becomes `FilePath`. A book opened from
// another folder is found again this way; without the key nothing changes.
void findLastBookByPath(ReadingState& state);

// Whether a regular file exists at the path (folders and devices are not books).
bool isRegularFile(const std::u16string& path);
// Whether the path, links followed, names anything at all.
bool pathNamesAnything(const std::u16string& path);

} // namespace wenlark
