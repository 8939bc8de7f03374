#include "document/Bookmarks.h"

#include <algorithm>
#include <span>
#include <string>

#include "base/Utf.h"
#include "document/HeadingScan.h"
#include "document/IndexedLines.h"
#include "document/SettingsBookName.h"

namespace wenlark {
std::u16string labelsKey(int entry)
{
    return u"Labels" + decimalText(entry);
}

namespace {

template <class Lines>
BookMarks readMarks(const IniFile& settings, const std::u16string& bookName, const Lines& lines)
{
    const int lineCount = static_cast<int>(lines.size());
    BookMarks marks;
    marks.labels.assign(LabelCount, 0);
    const std::u16string section = settingsBookName(bookName);

    if (const std::optional<int> storedLine = storedReadingLine(settings, bookName))
        marks.labels[0] = *storedLine;

    // Deleted bookmarks leave gaps in the keys. Only 26 are taken, so entry
    // 27 is free and a bookmark set right after opening pushes none out.
    int filled = 0;
    for (int key = 1; key <= LabelsMaxKey && filled < LoadedBookmarkMax; ++key) {
        const int line = settings.readInteger(section, labelsKey(key), 0);
        if (line > 0)
            marks.labels[static_cast<size_t>(++filled)] = line;
    }

    // A stored line beyond the end gives the first line, not the last.
    marks.pageLine = marks.labels[0] <= lineCount - 1 ? marks.labels[0] : 0;
    // A stored character beyond its line (a book changed since) gives the
    // start of the line, as a stored line beyond the end gives the first line.
    const int storedCharacter = settings.readInteger(section, u"SubLabels0", 0);
    const bool withinLine = marks.pageLine < static_cast<int>(lines.size()) && storedCharacter >= 0 &&
                            static_cast<size_t>(storedCharacter) <= lines[static_cast<size_t>(marks.pageLine)].size();
    marks.pageChar = withinLine ? storedCharacter : 0;
    return marks;
}

} // namespace

std::optional<int> storedReadingLine(const IniFile& settings, const std::u16string& bookName)
{
    const int storedLine = settings.readInteger(settingsBookName(bookName), labelsKey(0), -1);
    if (storedLine > 0)
        return storedLine;
    return std::nullopt;
}

BookMarks readBookMarks(const IniFile& settings, const std::u16string& bookName, const BookLines& lines)
{
    return readMarks(settings, bookName, lines);
}

BookMarks readBookMarks(const IniFile& settings, const std::u16string& bookName, const TextLines& lines)
{
    return readMarks(settings, bookName, lines);
}

void loadBookmarksAndChapters(ReadingState& state)
{
    state.BookName = fileNameOf(state.FilePath);
    BookMarks marks = readBookMarks(state.Settings, state.BookName, state.Lines);
    state.Labels = std::move(marks.labels);
    state.PageLine = marks.pageLine;
    state.PageChar = marks.pageChar;
    findChapterLabels(state);
}

std::optional<std::vector<int>> chapterLabelsOf(const BookLines& lines, int lineCount, std::stop_token stop)
{
    if (lineCount < HeadingScanMinLines)
        return std::vector<int>(128, 0);
    const size_t scanned = std::min(static_cast<size_t>(lineCount), lines.size());
    std::vector<int> labels;
    if (const TextLines* held = lines.held()) {
        labels = findHeadingCandidates(std::span(*held).first(scanned));
    } else {
        constexpr std::size_t kLinesBetweenStopChecks = 4096;
        HeadingCandidateScan scan;
        for (std::size_t line = 0; line < scanned; ++line) {
            if (line % kLinesBetweenStopChecks == 0 && stop.stop_requested())
                return std::nullopt;
            scan.addLine(lines[line]);
        }
        labels = scan.finish();
    }
    thinHeadingCandidates(labels, lineCount);
    return labels;
}

void findChapterLabels(ReadingState& state)
{
    if (const std::shared_ptr<IndexedLines>& indexed = state.Lines.indexed()) {
        const std::optional<std::vector<int>>& known = indexed->facts().chapterLabels;
        // None until the book's background work has scanned it.
        state.SubLabels = known ? *known : std::vector<int>(128, 0);
        return;
    }
    state.SubLabels = *chapterLabelsOf(state.Lines, state.LineCount);
}

std::vector<IniEdit> bookMarkEdits(const ReadingState& state)
{
    const std::u16string section = settingsBookName(state.BookName);
    std::vector<IniEdit> edits{IniEdit::integer(section, labelsKey(0), state.PageLine),
                               IniEdit::integer(section, u"SubLabels0", state.PageChar)};
    for (IniEdit& edit : bookmarkKeyEdits(state))
        edits.push_back(std::move(edit));
    return edits;
}

std::vector<IniEdit> bookmarkKeyEdits(const ReadingState& state)
{
    const std::u16string section = settingsBookName(state.BookName);
    std::vector<IniEdit> edits;
    for (int i = 1; i < LabelCount; ++i) {
        const int mark = i < static_cast<int>(state.Labels.size()) ? state.Labels[static_cast<size_t>(i)] : 0;
        edits.push_back(mark > 0 ? IniEdit::integer(section, labelsKey(i), mark)
                                 : IniEdit::removal(section, labelsKey(i)));
    }
    return edits;
}

Status storeReadingPosition(ReadingState& state, int line, int character)
{
    const std::u16string section = settingsBookName(state.BookName);
    const IniEdit edits[] = {IniEdit::integer(section, labelsKey(0), line),
                             IniEdit::integer(section, u"SubLabels0", character)};
    // Every turn comes here: the disk is not waited for.
    return state.Settings.applyInBackground(edits);
}

Status toggleBookmark(ReadingState& state, DocumentHost& host)
{
    // With no book open the key and the click do nothing at all: no change to
    // the table (the closed book's values, rebuilt by the next loadBookmarksAndChapters), no
    // bar (it shows only with a book), and no save, which could store no
    // bookmark anyway.
    if (!state.FileLoaded || state.Labels.size() < static_cast<size_t>(LabelCount))
        return Status::success();

    bool deleted = false;
    for (int i = 1; i < LabelCount; ++i) {
        int& mark = state.Labels[static_cast<size_t>(i)];
        // Free (0) and deleted (-1) entries are no bookmarks, even on the first page.
        if (mark >= 1 && mark >= state.PageLine && mark <= state.DrawLine) {
            mark = -1;
            deleted = true;
        }
    }

    if (!deleted) {
        // 0 means a free entry, so a bookmark on line 0 is kept as line 1.
        int carried = state.PageLine > 0 ? state.PageLine : 1;
        for (int i = 1; i < LabelCount; ++i) {
            int& entry = state.Labels[static_cast<size_t>(i)];
            const int previous = entry;
            entry = carried;
            if (previous <= 0)
                break;          // a free or deleted entry absorbs the shift
            carried = previous; // past entry 27 the oldest is lost
        }
    }

    host.showBookmarkBar();
    return host.saveAllSettings();
}

} // namespace wenlark
