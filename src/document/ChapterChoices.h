#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/IniFile.h"
#include "document/ChapterScan.h"

namespace wenlark {

// The reader's say over a book's chapter list, kept in the book's section.
inline constexpr std::u16string_view TocRuleKey = u"TocRule";
inline constexpr std::u16string_view TocYesKey = u"TocYes";
inline constexpr std::u16string_view TocNoKey = u"TocNo";

// The longest value the settings file keeps.
inline constexpr std::size_t ChapterChoiceValueLimit = 2047;

// A rule the reader can pick instead of writing one. `id` is what TocRule
// stores; an empty pattern on the built-in rule means the scan, on "none" no chapters.
struct ChapterRulePreset {
    std::u16string_view id;
    std::u16string_view caption;
    std::u16string_view pattern;
};

// clang-format off
inline constexpr std::array<ChapterRulePreset, 7> ChapterRulePresets = {{
    {u"@builtin",    u"内置规则",  u""},
    {u"@numbered",   u"001 标题",  u"^\\d{1,4}[\\s\\u3000、.．]+\\S"},
    {u"@enumerated", u"一、标题",  u"^[零〇一二三四五六七八九十百千两]+、\\S"},
    {u"@brackets",   u"【】",      u"^【[^】]{1,40}】"},
    {u"@star",       u"☆",        u"^☆"},
    {u"@english",    u"Chapter N", u"(?i)^chapter\\s+\\d+"},
    {u"@none",       u"无章节",    u""},
}};
// clang-format on

// A line the reader marked, with a checksum of its text: a mark whose line has
// changed since is ignored.
struct ChapterMark {
    int line = 0;
    std::uint16_t checksum = 0;

    bool operator==(const ChapterMark&) const = default;
};

struct ChapterChoices {
    // A preset's id or a regular expression (ICU syntax); empty is the built-in rule.
    std::u16string rule;
    // Lines taken as headings and lines taken off the list, oldest first.
    std::vector<ChapterMark> yes;
    std::vector<ChapterMark> no;

    bool operator==(const ChapterChoices&) const = default;
};

// The checksum of a line's trimmed text.
std::uint16_t chapterLineChecksum(std::u16string_view line);

// "12:a3f0,57:0b11": lines counted from 1, checksums in hexadecimal. Reading
// skips what it cannot read; writing leaves out the oldest marks that would
// not fit in ChapterChoiceValueLimit.
std::vector<ChapterMark> parseChapterMarks(std::u16string_view text);
std::u16string formatChapterMarks(std::span<const ChapterMark> marks);

ChapterChoices readChapterChoices(const IniFile& settings, std::u16string_view section);
// The writes (or removals, for what is empty) that store the choices.
std::vector<IniEdit> chapterChoiceEdits(std::u16string_view section, const ChapterChoices& choices);

// Marks `line` as a heading or as none, replacing any other mark on it.
void markChapterLine(ChapterChoices& choices, LinesView lines, int line, bool heading);

// Whether `rule` can be used: a preset's id, empty, or a regular expression ICU accepts.
bool isUsableChapterRule(std::u16string_view rule);

// The chapter list as the reader wants it: the rule (the scan when it is
// empty, unknown or not a valid expression), then the marks whose lines still
// read as marked. A "no" mark takes a line off; a "yes" mark accepts a doubted
// entry or adds the line.
ChapterList findChapters(LinesView lines, const ChapterChoices& choices);

} // namespace wenlark
