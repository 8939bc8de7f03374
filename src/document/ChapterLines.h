#pragma once

#include <optional>
#include <string_view>

namespace wenlark {

// What a heading opens: a volume, a chapter, or matter outside the numbering
// (序章, 楔子, 尾声, 后记, 番外 …).
enum class ChapterLevel { Volume, Chapter, Matter };

// The name of a level as the chapter list prints it: "volume", "chapter", "matter".
std::u16string_view chapterLevelName(ChapterLevel level);

// Headings are short: a longer trimmed line is never one.
inline constexpr int HeadingLineLimit = 60;

// A line that reads as a heading.
struct HeadingLine {
    ChapterLevel level = ChapterLevel::Chapter;
    // The sign after the number (章, 回, 卷 …); 0 for matter.
    char16_t unit = 0;
    // The number read, or -1.
    long number = -1;
};

// The line without the blanks around it (ASCII controls and space, U+3000,
// U+00A0, U+FEFF).
std::u16string_view trimChapterLine(std::u16string_view line);

// The width of the blanks that open the line: a full-width space counts 2, a tab 4.
int chapterLineIndent(std::u16string_view line);

// The strict rule: 第 + number + 章/回/节/卷/集/部/篇 and an optional title,
// inside a matching 【】, [], 〖〗, 「」 or （） pair or after "☆、"; 卷 + number +
// title; and the named matter (序章, 楔子, 尾声, 番外 with its number …).
// Words that merely begin with a unit (节课, 集合, 部分, 篇幅 …) and closing
// lines such as （第二卷完） are not headings.
std::optional<HeadingLine> matchHeadingLine(std::u16string_view line);

// The looser rule the scan uses where a number is missing: any of the above
// after a prefix such as 正文 or VIP, and "587." or "587、" with a title.
// Gives the number the line carries.
std::optional<long> matchLooseHeadingNumber(std::u16string_view line);

} // namespace wenlark
