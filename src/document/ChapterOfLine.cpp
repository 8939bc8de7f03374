#include "document/ChapterOfLine.h"

#include <algorithm>

#include "document/ChapterLines.h"

namespace wenlark {

namespace {

// The last entry at or before `line` that is not doubted, or null.
const ChapterEntry* sureEntryAt(const ChapterList& list, int line)
{
    // The entries are in line order: the first one past the line, then back to a sure one.
    auto after = std::upper_bound(list.entries.begin(), list.entries.end(), line,
                                  [](int at, const ChapterEntry& entry) { return at < entry.line; });
    while (after != list.entries.begin()) {
        const ChapterEntry& entry = *--after;
        if (!entry.doubted)
            return &entry;
    }
    return nullptr;
}

} // namespace

std::u16string_view chapterHeadingOf(const ChapterList& list, LinesView lines, int line)
{
    if (line < 0 || static_cast<std::size_t>(line) >= lines.size())
        return {};
    const ChapterEntry* entry = sureEntryAt(list, line);
    return entry ? trimChapterLine(lines[static_cast<std::size_t>(entry->line)]) : std::u16string_view();
}

std::u16string_view chapterHeadingOf(const ChapterList& list, int lineCount, int line)
{
    if (line < 0 || line >= lineCount)
        return {};
    const ChapterEntry* entry = sureEntryAt(list, line);
    const auto at = entry ? static_cast<std::size_t>(entry - list.entries.data()) : list.headings.size();
    return at < list.headings.size() ? std::u16string_view(list.headings[at]) : std::u16string_view();
}

} // namespace wenlark
