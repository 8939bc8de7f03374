#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "base/Status.h"
#include "base/TextEncoding.h"
#include "document/ReadingState.h"

namespace wenlark {

// Files are compared in pieces of this size, never whole.
inline constexpr std::size_t kSourceScanChunk = std::size_t{1} << 20;

// The encoding an imported book's copy is written in, found again from the
// bytes of the source file by the rule that read the book (BookEncoding.h),
// the reader's `choice` first; none when the source cannot be read or holds
// fewer than 3 bytes.
std::optional<TextEncoding> copyEncodingOf(const std::filesystem::path& source,
                                           std::optional<TextEncoding> choice = std::nullopt);

// Writes `lines`, each followed by CR LF, as the import copy of the book read
// from `source`: to `appDir` + its file name, in the encoding the book is read
// in (the source decided again, or the reader's `choice`), which `written`
// receives. Writes nothing (and `written` stays empty) when the source has
// shrunk below 3 bytes. The copy goes through a temporary file renamed over
// the target, so a failed write leaves any earlier file untouched; this also
// lets a book that lies in the program's folder be replaced by its own copy. A
// different book already there is kept under the first free name of
// "<name>.bak", "<name>.bak2", "<name>.bak3", …, never over an earlier backup;
// a read-only one is never replaced ("Cannot create file"), and then nothing
// is written. `heldTheCopy`, when given, tells whether the target already held
// exactly these bytes (the same book imported before).
Status writeImportCopy(const TextLines& lines, const std::u16string& source, const std::u16string& appDir,
                       std::optional<TextEncoding> choice, std::optional<TextEncoding>& written,
                       bool* heldTheCopy = nullptr);

// The copy of the open book (`Lines`, from `FilePath`, in `EncodingChoice`
// when the reader made one) by writeImportCopy; sets `Utf8Bom` from the
// encoding. Does nothing without an open book.
Status saveImportCopy(ReadingState& state);

} // namespace wenlark
