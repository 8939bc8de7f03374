#include "document/BookChoice.h"

#include <filesystem>

#include "base/Utf.h"
#include "document/Book.h"
#include "document/BookText.h"
#include "document/Bookmarks.h"
#include "document/CharacterSets.h"
#include "document/EncodingChoice.h"
#include "document/ImportCopy.h"
#include "document/Reflow.h"

namespace wenlark {
namespace {

constexpr size_t kDroppedPathLimit = 2047;
constexpr std::uintmax_t kMinimumBookBytes = 3;

bool endsWithTxt(const std::u16string& path)
{
    if (path.size() < 4)
        return false;
    std::u16string tail = path.substr(path.size() - 4);
    for (char16_t& c : tail) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return tail == u".TXT";
}

bool holdsAtLeastThreeBytes(const std::u16string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(toPath(path), error);
    return !error && size >= kMinimumBookBytes;
}

// The reflow of an imported book. The marks stored under its name count the
// lines as read (a book read from its own folder before it is dropped): the
// reading position moves to the same character of the joined lines, and each
// bookmark to the paragraph that holds its line.
void reflowCarryingMarks(TextLines& lines, BookMarks& marks)
{
    std::vector<TextPlace> places{{marks.pageLine, marks.pageChar}};
    std::vector<int*> carriedLines{&marks.pageLine};
    for (size_t i = 1; i < marks.labels.size(); ++i) {
        if (marks.labels[i] > 0) {
            places.push_back({marks.labels[i], 1});
            carriedLines.push_back(&marks.labels[i]);
        }
    }
    if (!reflowLines(lines, places))
        return;
    for (size_t i = 0; i < places.size(); ++i)
        *carriedLines[i] = places[i].line;
    marks.pageChar = places.front().character;
    marks.labels[0] = marks.pageLine;
}

} // namespace

Status openListedBook(ReadingState& state, DocumentHost& host, const std::u16string& selectedPath)
{
    if (state.FileLoaded) {
        if (Status saved = host.saveAllSettings(); !saved.ok())
            return saved;
        if (Status closed = closeBook(state, host); !closed.ok())
            return closed;
    }
    state.FilePath = selectedPath;
    std::error_code error;
    if (std::filesystem::is_directory(toPath(state.FilePath), error))
        return Status::success();
    // Anything else that is there but no readable book is reported by the open.
    Status opened = openBook(state, host);
    host.repaint();
    return opened;
}

std::optional<std::u16string> importableDrop(const std::vector<std::u16string>& droppedPaths)
{
    if (droppedPaths.empty())
        return std::nullopt;
    std::u16string path = droppedPaths.front().substr(0, kDroppedPathLimit);
    // A file under 3 bytes would open nothing, leaving the reflow and the copy
    // to work on the book that was open before: such a drop is ignored too.
    if (!isRegularFile(path) || !endsWithTxt(path) || !holdsAtLeastThreeBytes(path))
        return std::nullopt;
    return path;
}

Status importDroppedBook(ReadingState& state, DocumentHost& host, const std::vector<std::u16string>& droppedPaths)
{
    const std::optional<std::u16string> path = importableDrop(droppedPaths);
    if (!path)
        return Status::success();
    // The open book's line and bookmarks are stored under its own name first.
    if (Status saved = host.saveAllSettings(); !saved.ok())
        return saved;

    // Everything up to the copy works beside the open book, which stays as it
    // is until the copy is on disk.
    const std::optional<TextEncoding> choice = storedEncodingChoice(state.Settings, fileNameOf(*path));
    BookText book;
    if (Status read = readBookFile(*path, book, kBookChunkBytes, kBookSplitFromBytes, choice); !read.ok())
        return read;
    if (book.fileBytes < kMinimumBookBytes)
        return Status::success(); // shrunk since the drop
    BookMarks marks = readBookMarks(state.Settings, fileNameOf(*path), book.lines);
    reflowCarryingMarks(book.lines, marks);

    std::optional<TextEncoding> copyEncoding;
    bool importedBefore = false;
    if (Status copied = writeImportCopy(book.lines, *path, state.AppDir, choice, copyEncoding, &importedBefore);
        !copied.ok())
        return copied;
    if (!copyEncoding)
        return Status::success(); // shrunk below 3 bytes meanwhile: no copy, nothing opened

    // The same book imported before has been read from its copy since: the
    // stored marks count the copy's lines already and are taken as they are.
    const Status installed = installBook(state, host, *path, std::move(book.lines), book.encoding, choice,
                                         importedBefore ? nullptr : &marks);
    host.showBookList(state.AppDir, BookListMask);
    host.repaint();
    return installed;
}

} // namespace wenlark
