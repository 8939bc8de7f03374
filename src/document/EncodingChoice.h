#pragma once

#include <optional>
#include <string_view>

#include "base/IniFile.h"
#include "base/Status.h"
#include "base/TextEncoding.h"
#include "document/ReadingState.h"

namespace wenlark {

// The encoding the reader chose for a book: "Encoding" in the book's section
// of the settings file. None, the automatic decision, when the key is missing
// or names no encoding.
std::optional<TextEncoding> storedEncodingChoice(const IniFile& settings, std::u16string_view bookName);

// Re-reads the open book in the next encoding of the reader's cycle
// (BookEncoding.h): the first character shown stays at the same place in the
// file, the chapters are found again, and the choice is stored at once as
// "Encoding=<name>", or deleted back at automatic. A book that cannot be read
// again stays as it was, and the read's failure is returned.
Status switchToNextEncoding(ReadingState& state);

} // namespace wenlark
