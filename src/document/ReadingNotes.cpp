/*
 * Makes the short full-screen notes from reading state: the page's line out of the book's total,
 * and what a bookmark toggle did. The toggle's effect is found by comparing the Labels before and
 * after it. A bookmark's number is its rank by line among the bookmarks, so a deleted one is
 * ranked in the list before the toggle and a new one in the list after it.
 */
#include "document/ReadingNotes.h"

#include "base/Utf.h"

#include <algorithm>

namespace wenlark {
namespace {

// Entries 1.. that hold a bookmark (0 free, -1 deleted), by line.
std::vector<int> bookmarkLines(const std::vector<int>& labels)
{
    std::vector<int> lines;
    // Entry 0 is the reading line, so the scan starts at 1.
    for (std::size_t index = 1; index < labels.size(); ++index) {
        if (labels[index] >= 1)
            lines.push_back(labels[index]);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The place, from 1, of the bookmark at `line` among `sortedLines`.
long long numberOf(const std::vector<int>& sortedLines, int line)
{
    return std::lower_bound(sortedLines.begin(), sortedLines.end(), line) - sortedLines.begin() + 1;
}

} // namespace

std::u16string placeNote(const ReadingState& state)
{
    // PageLine counts from 0, so the note counts from 1.
    return u"第 " + decimalText(state.PageLine + 1LL) + u" 行 / " +
           decimalText(static_cast<long long>(state.Lines.size()));
}

std::optional<std::u16string> bookmarkNote(const std::vector<int>& before, const std::vector<int>& after)
{
    // Fewer than two entries leaves no bookmark slots, and a size change or an unchanged list
    // gives no note.
    if (before.size() < 2 || after.size() != before.size() || before == after)
        return std::nullopt;

    const std::vector<int> linesBefore = bookmarkLines(before);
    std::vector<long long> deleted;
    for (std::size_t index = 1; index < before.size(); ++index) {
        // A bookmark that became negative was deleted, and its number is its rank before the
        // toggle.
        if (before[index] >= 1 && after[index] < 0)
            deleted.push_back(numberOf(linesBefore, before[index]));
    }
    if (!deleted.empty()) {
        std::sort(deleted.begin(), deleted.end());
        std::u16string numbers;
        for (const long long number : deleted)
            numbers += (numbers.empty() ? u"" : u"、") + decimalText(number);
        return u"书签 " + numbers + u" 已删";
    }
    // A new bookmark is always the newest entry.
    if (after[1] < 1)
        return std::nullopt;
    // With nothing deleted and slot 1 now holding a bookmark, the note ranks that bookmark among
    // those after the toggle.
    return u"书签 " + decimalText(numberOf(bookmarkLines(after), after[1])) + u" 已加";
}

} // namespace wenlark
