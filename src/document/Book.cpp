#include "document/Book.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

#include <sys/stat.h>

#include "base/FileNames.h"
#include "base/StoredPath.h"
#include "base/Utf.h"
#include "base/Version.h"
#include "document/BookText.h"
#include "document/BookWork.h"
#include "document/Bookmarks.h"
#include "document/ChapterChoices.h"
#include "document/CharacterSets.h"
#include "document/EncodingChoice.h"
#include "document/IndexCache.h"
#include "document/IndexedLines.h"
#include "document/SettingsBookName.h"

namespace wenlark {
namespace {

constexpr size_t kTitleTailLength = 12;
constexpr std::uint64_t kMinimumBookBytes = 3;
constexpr std::u16string_view kLastBookSection = u"Save";
constexpr std::u16string_view kLastFileKey = u"LastFile";
constexpr std::u16string_view kLastPathKey = u"LastPath";

} // namespace

bool isRegularFile(const std::u16string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(toPath(path), error);
}

bool pathNamesAnything(const std::u16string& path)
{
    if (path.empty())
        return false;
    struct stat info {};
    if (::stat(nativePath(path).c_str(), &info) == 0)
        return true;
    // Any other failure (no permission on a folder, a loop of links) is the
    // read's to report.
    return errno != ENOENT && errno != ENOTDIR;
}

Status openBook(ReadingState& state, DocumentHost& host, BookOpening* opening, BookReadAhead* ahead)
{
    BookOpening unused = BookOpening::Refused;
    BookOpening& outcome = opening ? *opening : unused;
    outcome = BookOpening::NothingThere;
    if (!pathNamesAnything(state.FilePath))
        return Status::success();

    const std::optional<TextEncoding> choice = storedEncodingChoice(state.Settings, fileNameOf(state.FilePath));
    BookRead book;
    // A big book's index need only reach its page; the rest is built behind it.
    const int pageLine = storedReadingLine(state.Settings, fileNameOf(state.FilePath)).value_or(0);
    std::optional<CachedBookAhead> cachedAhead = ahead ? std::exchange(ahead->cached, std::nullopt) : std::nullopt;
    if (ahead && takeBookReadAhead(*ahead, state.FilePath, choice, book)) {
        // read and decoded on another thread from the bytes the file holds now
    } else if (Status read = readBookLines(state.FilePath, book, choice, kIndexedBookFromBytes,
                                           state.AppDir + std::u16string(kIndexCacheFolder),
                                           static_cast<std::size_t>(pageLine), std::move(cachedAhead));
               !read.ok()) {
        outcome = BookOpening::Refused;
        return read;
    }
    if (book.fileBytes < kMinimumBookBytes) {
        outcome = BookOpening::TooShort;
        return Status::success();
    }
    outcome = BookOpening::Opened;
    if (const std::shared_ptr<IndexedLines>& indexed = book.lines.indexed()) {
        // The background work finds the chapter list as the reader wants it; a stored one for other choices is not it.
        IndexedLines::Facts& facts = indexed->facts();
        facts.chapterChoices = readChapterChoices(state.Settings, settingsBookName(fileNameOf(state.FilePath)));
        if (facts.chapterList && facts.chapterList->choices != facts.chapterChoices)
            facts.chapterList.reset();
    }
    return installBook(state, host, state.FilePath, std::move(book.lines), book.encoding, choice);
}

Status installBook(ReadingState& state, DocumentHost& host, const std::u16string& path, BookLines lines,
                   TextEncoding encoding, std::optional<TextEncoding> choice, const BookMarks* carried)
{
    if (lines.empty())
        lines = TextLines(1); // a book is never without a line while open
    state.FilePath = path;
    state.Utf8Bom = encoding == TextEncoding::Utf8WithMark;
    state.Encoding = encoding;
    state.EncodingChoice = choice;
    state.LastEncodingPlace.reset();
    state.Lines = std::move(lines);
    state.LineCount = static_cast<int>(state.Lines.size());

    std::vector<IniEdit> edits = lastBookEdits(state.FilePath);
    if (carried) {
        state.BookName = fileNameOf(state.FilePath);
        state.Labels = carried->labels;
        state.PageLine = carried->pageLine;
        state.PageChar = carried->pageChar;
        findChapterLabels(state);
        // The section's old values belong to another text of the book.
        const std::vector<IniEdit> marks = bookMarkEdits(state);
        edits.insert(edits.end(), marks.begin(), marks.end());
    } else {
        loadBookmarksAndChapters(state);
    }

    const std::u16string& title = state.WindowTitle;
    const std::u16string tail = title.size() > kTitleTailLength ? title.substr(title.size() - kTitleTailLength) : title;
    state.WindowTitle = displayedFileName(fileNameOf(state.FilePath)) + u" - " + tail;
    host.showTitle(state.WindowTitle);
    state.FileLoaded = true;
    host.openBookChanged();
    return state.Settings.apply(edits);
}

bool takeWholeIndex(ReadingState& state, std::shared_ptr<const LineIndex> whole)
{
    const std::shared_ptr<IndexedLines>& indexed = state.Lines.indexed();
    if (!whole || !indexed || whole == indexed->index() || whole->lineCount() < indexed->size())
        return false;
    const bool otherEncoding = whole->encoding() != indexed->index()->encoding();
    indexed->takeIndex(std::move(whole));
    indexed->facts().restFrom.reset();
    state.LineCount = static_cast<int>(state.Lines.size());
    if (otherEncoding) {
        state.Encoding = indexed->index()->encoding();
        state.LastEncodingPlace.reset();
        // The line stays; a character past its end in the new reading goes to its start.
        const std::size_t lineLength = state.Lines[static_cast<std::size_t>(state.PageLine)].size();
        if (state.PageChar < 0 || static_cast<std::size_t>(state.PageChar) > lineLength)
            state.PageChar = 0;
    }
    return true;
}

void wholeIndexNow(ReadingState& state)
{
    const std::shared_ptr<IndexedLines>& indexed = state.Lines.indexed();
    if (indexed && indexed->facts().restFrom)
        takeWholeIndex(state, wholeIndexOf(state.FilePath, *indexed->index(), *indexed->facts().restFrom));
}

std::vector<IniEdit> lastBookEdits(const std::u16string& path)
{
    return {IniEdit::string(kLastBookSection, kLastFileKey, lastFileName(fileNameOf(path))),
            IniEdit::string(kLastBookSection, kLastPathKey, storedPathText(path))};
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
    state.Lines = TextLines(1);
    host.openBookChanged();
    state.PageLine = 0;
    state.PageChar = 0;
    state.DrawLine = 0;
    state.DrawChar = 0;
    return Status::success();
}

void findMovedBook(ReadingState& state)
{
    if (pathNamesAnything(state.FilePath) || state.BookName.empty())
        return;
    // The settings keep a GBK-named book under the name it reads as: its file
    // is found again under the CP936 spelling of that name.
    const auto foundAt = [&state](const std::u16string& path) {
        if (isRegularFile(path)) {
            state.FilePath = path;
            return true;
        }
        const std::optional<std::u16string> cp936 = cp936Spelling(path);
        if (cp936 && isRegularFile(*cp936)) {
            state.FilePath = *cp936;
            return true;
        }
        return false;
    };
    if (foundAt(state.FilePath))
        return;
    std::u16string folder = state.AppDir + u"TXT/";
    // The root "/" is never searched, as a drive's root is not on other systems.
    while (folder.size() > 1) {
        state.FilePath = folder + state.BookName;
        if (foundAt(state.FilePath))
            return;
        const size_t parentEnd = folder.rfind(u'/', folder.size() - 2);
        if (parentEnd == std::u16string::npos)
            break;
        folder = folder.substr(0, parentEnd) + u"/";
    }
}

void findLastBookByPath(ReadingState& state)
{
    if (pathNamesAnything(state.FilePath) || state.BookName.empty())
        return;
    const std::optional<std::u16string> lastPath =
        pathFromStoredText(state.Settings.readString(kLastBookSection, kLastPathKey, u""));
    // A path left by another book (the name was written by a program that
    // knows no "LastPath") is not taken for this one.
    if (lastPath && isRegularFile(*lastPath) &&
        settingsBookName(fileNameOf(*lastPath)) == settingsBookName(state.BookName))
        state.FilePath = *lastPath;
}

} // namespace wenlark
