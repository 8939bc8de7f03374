#pragma once

#include <cstddef>
#include <filesystem>

#include "document/ReadingState.h"
#include "base/Status.h"

namespace wenlark {

// The encoding an imported book's copy is written in, found again from the
// bytes of the source file.
enum class CopyEncoding {
    NoCopy,  // the source cannot be read or holds fewer than 3 bytes
    Cp936,   // no mark, and not UTF-8 (or plain ASCII)
    Utf8Bom, // starts EF BB BF
    Utf8,    // no mark; all valid UTF-8 with at least one byte of 0x80 or more
    Utf16Le, // starts FF FE
    Utf16Be, // starts FE FF
};

// The UTF-8 test reads the source in pieces of this size, never whole.
inline constexpr std::size_t kSourceScanChunk = std::size_t{1} << 20;

CopyEncoding copyEncodingOf(const std::filesystem::path& source, std::size_t chunkSize = kSourceScanChunk);

// Writes `Lines`, each followed by CR LF, to `AppDir` + the file name of
// `FilePath`, in the encoding of the source file, and sets `Utf8Bom` from it.
// Does nothing without an open book or when the source has shrunk below 3
// bytes. The copy goes through a temporary file renamed over the target, so a
// failed write leaves any earlier file untouched; this also lets a book that
// lies in the program's folder be replaced by its own copy.
Status saveImportCopy(ReadingState& state);

} // namespace wenlark
