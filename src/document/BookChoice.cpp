#include "document/BookChoice.h"

#include <filesystem>

#include "document/Book.h"
#include "document/CharacterSets.h"
#include "document/ImportCopy.h"
#include "document/Reflow.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

constexpr size_t kDroppedPathLimit = 2047;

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
    return !error && size >= 3;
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

Status importDroppedBook(ReadingState& state, DocumentHost& host, const std::vector<std::u16string>& droppedPaths)
{
    if (droppedPaths.empty())
        return Status::success();
    const std::u16string path = droppedPaths.front().substr(0, kDroppedPathLimit);
    // A file under 3 bytes would open nothing, leaving the reflow and the copy
    // to work on the book that was open before: such a drop is ignored too.
    if (!isRegularFile(path) || !endsWithTxt(path) || !holdsAtLeastThreeBytes(path))
        return Status::success();

    const std::u16string previousPath = state.FilePath;
    state.FilePath = path;
    BookOpening opening = BookOpening::Refused;
    Status opened = host.saveAllSettings();
    if (opened.ok())
        opened = openBook(state, host, &opening);
    if (opening != BookOpening::Opened) {
        // The open book, if any, stays the one named, and the reflow and the
        // copy never run on its lines under the dropped file's name.
        state.FilePath = previousPath;
        return opened;
    }
    if (!opened.ok())
        return opened; // opened, but "LastFile" was refused
    reflowHardWrapped(state);
    Status copied = saveImportCopy(state);
    if (copied.ok()) {
        host.showBookList(state.AppDir, BookListMask);
        host.repaint();
    }
    return copied;
}

} // namespace wenlark
