#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "document/ReadingState.h"
#include "base/Status.h"
#include "base/TextEncoding.h"

namespace wenlark {

// Files are compared in pieces of this size, never whole.
inline constexpr std::size_t kSourceScanChunk = std::size_t{1} << 20;

// The encoding an imported book's copy is written in, found again from the
// bytes of the source file by the rule that read the book (BookEncoding.h),
// the reader's `choice` first; none when the source cannot be read or holds
// fewer than 3 bytes.
std::optional<TextEncoding> copyEncodingOf(const std::filesystem::path& source,
                                           std::optional<TextEncoding> choice = std::nullopt);

// Writes `Lines`, each followed by CR LF, to `AppDir` + the file name of
// `FilePath`, in the encoding the book is read in (the source file decided
// again, or the reader's `EncodingChoice`), and sets `Utf8Bom` from it.
// Does nothing without an open book or when the source has shrunk below 3
// bytes. The copy goes through a temporary file renamed over the target, so a
// failed write leaves any earlier file untouched; this also lets a book that
// lies in the program's folder be replaced by its own copy. A different file
// already there is kept as "<name>.bak"; a read-only one is never replaced
// ("Cannot create file"), and then nothing is written.
Status saveImportCopy(ReadingState& state);

} // namespace wenlark
