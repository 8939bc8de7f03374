/*
 * Builds the chapter list the reader asked for and stores those choices in the settings file. A
 * rule, either a preset id or an ICU regular expression, picks the candidate lines and falls back
 * to the built-in scan. Then "no" and "yes" marks, each a line plus a 16-bit checksum of its
 * trimmed text, remove or add lines. On disk the marks are comma-joined "line:hhhh" items with
 * lines counted from 1; in memory lines count from 0. readChapterChoices and chapterChoiceEdits
 * are the load/store pair, markChapterLine changes the marks, and findChapters applies everything
 * to the current text.
 */
#include "document/ChapterChoices.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "base/Utf.h"
#include "document/ChapterNumber.h"

namespace wenlark {

namespace {

// An empty rule selects the first (built-in) preset. Unknown text gives null, which listByRule
// treats as an expression to compile.
const ChapterRulePreset* presetOf(std::u16string_view rule)
{
    if (rule.empty())
        return &ChapterRulePresets.front();
    for (const ChapterRulePreset& preset : ChapterRulePresets) {
        if (preset.id == rule)
            return &preset;
    }
    return nullptr;
}

// The UnicodeString is a read-only alias of `pattern` for this call. Any compile error gives null,
// so callers can fall back or refuse the rule.
std::unique_ptr<icu::RegexPattern> compileRule(std::u16string_view pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    const icu::UnicodeString text(false, pattern.data(), static_cast<int32_t>(pattern.size()));
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(text, 0, where, status));
    if (U_FAILURE(status))
        return nullptr;
    return compiled;
}

// The number a line written to the reader's rule carries, if it opens with one.
long leadingNumber(std::u16string_view trimmed)
{
    // A strict heading gives its number first. Otherwise one known prefix is removed and any
    // number right after it is read, so "Chapter 12" yields whatever readChapterNumber reads from
    // "12". A line with no number gives -1.
    if (const std::optional<HeadingLine> heading = matchHeadingLine(trimmed))
        return heading->number;
    for (const std::u16string_view prefix : {u"【", u"☆", u"Chapter ", u"chapter ", u"CHAPTER "}) {
        if (trimmed.substr(0, prefix.size()) == prefix) {
            trimmed.remove_prefix(prefix.size());
            break;
        }
    }
    const std::optional<ChapterNumber> number = readChapterNumber(trimmed);
    return number ? number->value : -1;
}

// The longest line a reader's rule is tried on.
constexpr std::size_t RuleLineLimit = 200;
// How long the rule may work on one line, in the match engine's steps (about
// milliseconds): an expression that backtracks without end skips the line.
constexpr int32_t RuleLineTimeLimit = 5;

ChapterList listByPattern(LinesView lines, const icu::RegexPattern& pattern)
{
    ChapterList list;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(status));
    if (U_FAILURE(status))
        return list;
    // The limit applies to each find call. A line that runs out reports a failing status, and the
    // U_SUCCESS check below then skips that line.
    matcher->setTimeLimit(RuleLineTimeLimit, status);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string_view trimmed = trimChapterLine(lines[i]);
        // Blank lines, and lines longer than RuleLineLimit after trimming, are never tried.
        if (trimmed.empty() || trimmed.size() > RuleLineLimit)
            continue;
        const icu::UnicodeString text(false, trimmed.data(), static_cast<int32_t>(trimmed.size()));
        matcher->reset(text);
        // The status is cleared for each line so that one timed-out line does not fail every later
        // one.
        status = U_ZERO_ERROR;
        // Entries come out in ascending line order, which findChapters' lower_bound depends on.
        // None is doubted, because the reader's own rule chose them.
        if (matcher->find(status) && U_SUCCESS(status))
            list.entries.push_back({static_cast<int>(i), ChapterLevel::Chapter, leadingNumber(trimmed), false});
    }
    return list;
}

ChapterList listByRule(LinesView lines, std::u16string_view rule)
{
    std::u16string_view pattern = rule;
    if (const ChapterRulePreset* preset = presetOf(rule)) {
        // The built-in preset runs scanChapters. "@none" has an empty pattern and so yields an
        // empty list; every other preset compiles its own pattern.
        if (preset == &ChapterRulePresets.front())
            return scanChapters(lines);
        if (preset->pattern.empty())
            return {};
        pattern = preset->pattern;
    }
    const std::unique_ptr<icu::RegexPattern> compiled = compileRule(pattern);
    // An expression ICU refuses falls back to the scan instead of giving no chapters at all.
    if (!compiled)
        return scanChapters(lines);
    return listByPattern(lines, *compiled);
}

bool markHolds(const ChapterMark& mark, LinesView lines)
{
    // A mark counts only if its line still exists and the current text has the same checksum, so
    // marks from an edited or different file have no effect.
    return mark.line >= 0 && static_cast<std::size_t>(mark.line) < lines.size() &&
           chapterLineChecksum(lines[static_cast<std::size_t>(mark.line)]) == mark.checksum;
}

void eraseMarkOn(std::vector<ChapterMark>& marks, int line)
{
    std::erase_if(marks, [line](const ChapterMark& mark) { return mark.line == line; });
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

std::optional<ChapterMark> parseMark(std::u16string_view item)
{
    const std::size_t colon = item.find(u':');
    // This refuses an empty line part, more than 9 digits (which keeps the value within int), and
    // a checksum that is not exactly 4 characters. For "12:a3f0" the colon is at 2 and 7-2-1 gives
    // 4.
    if (colon == 0 || colon == std::u16string_view::npos || colon > 9 || item.size() - colon - 1 != 4)
        return std::nullopt;
    long line = 0;
    for (const char16_t c : item.substr(0, colon)) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        line = line * 10 + (c - u'0');
    }
    unsigned checksum = 0;
    for (const char16_t c : item.substr(colon + 1)) {
        const int digit = hexValue(c);
        if (digit < 0)
            return std::nullopt;
        checksum = checksum * 16 + static_cast<unsigned>(digit);
    }
    if (line < 1)
        return std::nullopt;
    return ChapterMark{static_cast<int>(line - 1), static_cast<std::uint16_t>(checksum)};
}

std::u16string formatMark(const ChapterMark& mark)
{
    static constexpr char16_t Hex[] = u"0123456789abcdef";
    std::u16string text = decimalText(mark.line + 1LL);
    text.push_back(u':');
    for (int shift = 12; shift >= 0; shift -= 4)
        text.push_back(Hex[(mark.checksum >> shift) & 0xF]);
    return text;
}

} // namespace

std::uint16_t chapterLineChecksum(std::u16string_view line)
{
    // A 32-bit multiply-xor hash over the trimmed UTF-16 units, folded to 16 bits by XORing its
    // two halves. Blanks around the line therefore never change the checksum.
    std::uint32_t hash = 2166136261u;
    for (const char16_t c : trimChapterLine(line)) {
        hash = (hash ^ static_cast<std::uint32_t>(c)) * 16777619u;
    }
    return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFF));
}

std::vector<ChapterMark> parseChapterMarks(std::u16string_view text)
{
    std::vector<ChapterMark> marks;
    while (!text.empty()) {
        const std::size_t comma = text.find(u',');
        // Each comma-separated item is trimmed and parsed, and unreadable items are skipped.
        // "12:a3f0,x,57:0b11," yields two marks, and the trailing comma leaves nothing more to
        // read.
        if (const std::optional<ChapterMark> mark = parseMark(trimChapterLine(text.substr(0, comma))))
            marks.push_back(*mark);
        if (comma == std::u16string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return marks;
}

std::u16string formatChapterMarks(std::span<const ChapterMark> marks)
{
    // The newest marks are kept: the list is built from the end.
    std::vector<std::u16string> items;
    std::size_t length = 0;
    for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark) {
        std::u16string item = formatMark(*mark);
        // Items are taken from the newest while the length, counting the commas between them,
        // stays within the limit. The first item that does not fit stops the loop, so only the
        // oldest marks are ever lost.
        if (length + item.size() + (items.empty() ? 0 : 1) > ChapterChoiceValueLimit)
            break;
        length += item.size() + (items.empty() ? 0 : 1);
        items.push_back(std::move(item));
    }
    std::u16string text;
    // Reversing again stores the marks oldest first, the order parseChapterMarks gives back.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        if (!text.empty())
            text.push_back(u',');
        text += *item;
    }
    return text;
}

ChapterChoices readChapterChoices(const IniFile& settings, std::u16string_view section)
{
    ChapterChoices choices;
    choices.rule = settings.readString(section, TocRuleKey, u"");
    choices.yes = parseChapterMarks(settings.readString(section, TocYesKey, u""));
    choices.no = parseChapterMarks(settings.readString(section, TocNoKey, u""));
    return choices;
}

std::vector<IniEdit> chapterChoiceEdits(std::u16string_view section, const ChapterChoices& choices)
{
    std::vector<IniEdit> edits;
    // The settings writer quotes a value with blanks or quotes at its ends, so
    // an expression reads back as written; two characters are left for those quotes.
    const std::u16string_view rule = std::u16string_view(choices.rule).substr(0, ChapterChoiceValueLimit - 2);
    // An empty rule and "@builtin" both remove the key, and both read back as the built-in rule.
    if (rule.empty() || rule == ChapterRulePresets.front().id)
        edits.push_back(IniEdit::removal(section, TocRuleKey));
    else
        edits.push_back(IniEdit::string(section, TocRuleKey, std::u16string(rule)));
    for (const auto& [key, marks] : {std::pair{TocYesKey, &choices.yes}, std::pair{TocNoKey, &choices.no}}) {
        // An empty mark list removes its key rather than writing an empty value.
        if (marks->empty())
            edits.push_back(IniEdit::removal(section, key));
        else
            edits.push_back(IniEdit::string(section, key, formatChapterMarks(*marks)));
    }
    return edits;
}

void markChapterLine(ChapterChoices& choices, LinesView lines, int line, bool heading)
{
    if (line < 0 || static_cast<std::size_t>(line) >= lines.size())
        return;
    // Any earlier mark on this line is dropped from both lists, so a line is never both yes and
    // no. The new mark is appended as the newest, which formatChapterMarks keeps first when it has
    // to cut.
    eraseMarkOn(choices.yes, line);
    eraseMarkOn(choices.no, line);
    (heading ? choices.yes : choices.no).push_back({line, chapterLineChecksum(lines[static_cast<std::size_t>(line)])});
}

bool isUsableChapterRule(std::u16string_view rule)
{
    // An empty rule passes through presetOf; any other text must be a preset id or must compile.
    return presetOf(rule) != nullptr || compileRule(rule) != nullptr;
}

ChapterList findChapters(LinesView lines, const ChapterChoices& choices)
{
    // "no" marks are applied before "yes" marks, and a mark is used only where markHolds confirms
    // it.
    ChapterList list = listByRule(lines, choices.rule);
    for (const ChapterMark& mark : choices.no) {
        if (markHolds(mark, lines))
            std::erase_if(list.entries, [&mark](const ChapterEntry& entry) { return entry.line == mark.line; });
    }
    for (const ChapterMark& mark : choices.yes) {
        if (!markHolds(mark, lines))
            continue;
        // The insert point from lower_bound keeps entries in ascending line order, provided the
        // rule's list is already ascending.
        const auto at = std::lower_bound(list.entries.begin(), list.entries.end(), mark.line,
                                         [](const ChapterEntry& entry, int line) { return entry.line < line; });
        // A "yes" mark on a line that is already listed only clears its doubted flag.
        if (at != list.entries.end() && at->line == mark.line) {
            at->doubted = false;
            continue;
        }
        const std::u16string_view text = lines[static_cast<std::size_t>(mark.line)];
        const std::optional<HeadingLine> heading = matchHeadingLine(text);
        // A new entry takes its level from the strict heading rule when the line matches it;
        // otherwise it is a chapter. Its number comes from leadingNumber.
        ChapterEntry entry{mark.line, heading ? heading->level : ChapterLevel::Chapter,
                           leadingNumber(trimChapterLine(text)), false};
        list.entries.insert(at, entry);
    }
    // The headings are filled to match the entries one to one: the trimmed line text, or empty for
    // a line outside `lines`.
    list.headings.reserve(list.entries.size());
    for (const ChapterEntry& entry : list.entries) {
        const bool there = entry.line >= 0 && static_cast<std::size_t>(entry.line) < lines.size();
        list.headings.emplace_back(there ? trimChapterLine(lines[static_cast<std::size_t>(entry.line)]) : u"");
    }
    return list;
}

} // namespace wenlark
