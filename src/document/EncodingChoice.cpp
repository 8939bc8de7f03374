/*
 * Keeps a per-book encoding choice in the settings and switches the open book to the next encoding
 * without losing the reading place. switchToNextEncoding reads the file's raw bytes and turns the
 * page start into a byte offset under the current encoding. It then rereads the lines with the
 * next choice and maps that offset back to a line and character in the new text. Finally it
 * replaces the lines in the state, rebuilds the chapter labels, and stores or removes the choice
 * in the book's settings section.
 */
#include "document/EncodingChoice.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>

#include "base/BookEncoding.h"
#include "base/FileDescriptor.h"
#include "base/FileMessages.h"
#include "base/FileNames.h"
#include "base/Utf.h"
#include "document/BookText.h"
#include "document/Bookmarks.h"
#include "document/SettingsBookName.h"
#include "document/TextOffsets.h"

namespace wenlark {
namespace {

constexpr std::u16string_view kEncodingKey = u"Encoding";

// The whole file; 0 or the errno of a failed open or read.
int readWholeFile(const std::u16string& path, std::string& bytes)
{
    FileDescriptor file(::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.isOpen())
        return errno;
    bytes.clear();
    // Reads in 1 MiB pieces; a piece that comes back shorter than its buffer is taken as the end
    // of the file.
    std::string piece(std::size_t{1} << 20, '\0');
    for (;;) {
        const ssize_t got = readFully(file.get(), piece.data(), piece.size());
        if (got < 0)
            return errno;
        bytes.append(piece.data(), static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < piece.size())
            return 0;
    }
}

} // namespace

std::optional<TextEncoding> storedEncodingChoice(const IniFile& settings, std::u16string_view bookName)
{
    const std::u16string name = settings.readString(settingsBookName(bookName), kEncodingKey, u"");
    return encodingNamed(toUtf8(name));
}

Status switchToNextEncoding(ReadingState& state)
{
    if (!state.FileLoaded)
        return Status::success();
    const std::optional<TextEncoding> next = nextEncodingChoice(state.EncodingChoice);

    // The place shown now, as a byte offset: the same bytes read in the next encoding start the page.
    std::string bytes;
    if (const int error = readWholeFile(state.FilePath, bytes); error != 0)
        return Status::failure(cannotOpenFileMessage(state.FilePath, error));
    // PageChar counts from 1, and a 0 is clamped so the unit is never negative.
    const TextPosition shown{state.PageLine, std::max(state.PageChar, 1) - 1};
    const std::optional<ReadingState::EncodingPlace>& last = state.LastEncodingPlace;
    // When the page has not moved since the last switch, the stored offset is reused, so repeated
    // switches keep starting from the same byte.
    const bool stayed = last && last->line == state.PageLine && last->character == state.PageChar;
    const std::size_t offset = stayed ? last->offset : byteOffsetOf(bytes, state.Encoding, shown);

    BookRead book;
    if (Status read = readBookLines(state.FilePath, book, next); !read.ok())
        return read;
    if (book.lines.empty())
        book.lines = TextLines(1); // a book is never without a line while open
    const TextPosition place = positionAt(bytes, book.encoding, offset);

    state.Lines = std::move(book.lines);
    state.LineCount = static_cast<int>(state.Lines.size());
    state.Encoding = book.encoding;
    state.EncodingChoice = next;
    state.Utf8Bom = book.encoding == TextEncoding::Utf8WithMark;
    // An offset past the last line puts the page at the start of the last line.
    const bool inBook = place.line < state.LineCount;
    state.PageLine = inBook ? place.line : state.LineCount - 1;
    state.PageChar = inBook ? place.unit + 1 : 1;
    state.LastEncodingPlace = ReadingState::EncodingPlace{state.PageLine, state.PageChar, offset};
    findChapterLabels(state);

    const std::u16string section = settingsBookName(state.BookName);
    if (next)
        return state.Settings.writeString(section, kEncodingKey, fromUtf8(encodingNameOf(*next)));
    return state.Settings.deleteKey(section, kEncodingKey);
}

} // namespace wenlark
