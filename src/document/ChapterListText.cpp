/*
 * Renders a chapter list as tab-separated UTF-8 text, one row per usable entry followed by one
 * "gap" row per gap.
 */
#include "document/ChapterListText.h"

#include "base/Utf.h"

namespace wenlark {

std::string chapterListText(std::span<const std::u16string> lines, const ChapterList& list)
{
    std::string text;
    for (const ChapterEntry& entry : list.entries) {
        // Doubted entries and lines outside `lines` are left out. Each row holds the line counted
        // from 1, the level name, the number or "-", and the untrimmed line text.
        if (entry.doubted || entry.line < 0 || static_cast<std::size_t>(entry.line) >= lines.size())
            continue;
        text += std::to_string(entry.line + 1) + '\t' + toUtf8(chapterLevelName(entry.level)) + '\t' +
                (entry.number >= 0 ? std::to_string(entry.number) : std::string("-")) + '\t' +
                toUtf8(lines[static_cast<std::size_t>(entry.line)]) + '\n';
    }
    for (const ChapterGap& gap : list.gaps)
        text += "gap\t" + std::to_string(gap.first) + '\t' + std::to_string(gap.last) + '\n';
    return text;
}

} // namespace wenlark
