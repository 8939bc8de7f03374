#pragma once

#include "document/DocumentHost.h"
#include "document/ReadingState.h"
#include "base/Status.h"

namespace wenlark {

// Opens the book at `FilePath`: nothing happens when no regular file is there
// or it holds fewer than 3 bytes. Otherwise the lines, the marks and the
// reading position are loaded, the title follows the book and the settings
// remember it as the last file. Does not repaint.
Status openBook(ReadingState& state, DocumentHost& host);

// Stores the reading position and closes the book. Called only while a book is open.
Status closeBook(ReadingState& state, DocumentHost& host);

// When `FilePath` names no file, looks for `BookName` in AppDir/TXT/, AppDir
// and each folder above it, never the root; leaves the last path tried.
void findMovedBook(ReadingState& state);

// Whether a regular file exists at the path (folders and devices are not books).
bool isRegularFile(const std::u16string& path);

} // namespace wenlark
