#include "document/ChapterOfLine.h"

#include <algorithm>

#include "document/ChapterLines.h"

namespace wenlark {

std::u16string_view chapterHeadingOf(const ChapterList& list, std::span<const std::u16string> lines, int line)
{
    if (line < 0 || static_cast<std::size_t>(line) >= lines.size())
        return {};
    // The entries are in line order: the first one past the line, then back to a sure one.
    auto after = std::upper_bound(list.entries.begin(), list.entries.end(), line,
                                  [](int at, const ChapterEntry& entry) { return at < entry.line; });
    while (after != list.entries.begin()) {
        const ChapterEntry& entry = *--after;
        if (entry.doubted)
            continue;
        return trimChapterLine(lines[static_cast<std::size_t>(entry.line)]);
    }
    return {};
}

} // namespace wenlark
