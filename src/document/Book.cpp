#include "document/Book.h"

#include <filesystem>

#include "document/Bookmarks.h"
#include "document/BookText.h"
#include "document/CharacterSets.h"
#include "base/Utf.h"
#include "base/Version.h"

namespace wenlark {
namespace {

constexpr size_t kTitleTailLength = 12;

std::uintmax_t fileSize(const std::u16string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(toPath(path), error);
    return error ? 0 : size;
}

} // namespace

bool isRegularFile(const std::u16string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(toPath(path), error);
}

Status openBook(ReadingState& state, DocumentHost& host)
{
    if (!isRegularFile(state.FilePath) || fileSize(state.FilePath) < 3)
        return Status::success();

    BookText book;
    if (Status read = readBookFile(state.FilePath, book); !read.ok())
        return read;
    if (book.lines.empty())
        book.lines.emplace_back(); // a book is never without a line while open
    state.Utf8Bom = book.encoding == TextEncoding::Utf8WithMark;
    state.Lines = std::move(book.lines);
    state.LineCount = static_cast<int>(state.Lines.size());

    loadBookmarksAndChapters(state);

    const std::u16string& title = state.WindowTitle;
    const std::u16string tail = title.size() > kTitleTailLength ? title.substr(title.size() - kTitleTailLength) : title;
    state.WindowTitle = fileNameOf(state.FilePath) + u" - " + tail;
    host.showTitle(state.WindowTitle);
    state.FileLoaded = true;
    return state.Settings.writeString(u"Save", u"LastFile", fileNameOf(state.FilePath));
}

Status closeBook(ReadingState& state, DocumentHost& host)
{
    if (Status s = storeReadingPosition(state, state.PageLine, state.PageChar); !s.ok())
        return s;
    state.WindowTitle = std::u16string(TitleWithoutBook);
    host.showTitle(state.WindowTitle);
    state.FilePath.clear();
    state.FileLoaded = false;
    host.repaint();
    state.Lines.assign(1, std::u16string());
    state.PageLine = 0;
    state.PageChar = 0;
    state.DrawLine = 0;
    state.DrawChar = 0;
    return Status::success();
}

void findMovedBook(ReadingState& state)
{
    if (isRegularFile(state.FilePath) || state.BookName.empty())
        return;
    std::u16string folder = state.AppDir + u"TXT/";
    // The root "/" is never searched, as a drive's root is not on other systems.
    while (folder.size() > 1) {
        state.FilePath = folder + state.BookName;
        if (isRegularFile(state.FilePath))
            return;
        const size_t parentEnd = folder.rfind(u'/', folder.size() - 2);
        if (parentEnd == std::u16string::npos)
            break;
        folder = folder.substr(0, parentEnd) + u"/";
    }
}

} // namespace wenlark
