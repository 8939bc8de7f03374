/*
 * Recognises chapter-heading lines by fixed rules. A line is trimmed of ASCII controls and wide
 * blanks, then stripped of a decoration such as a bracket pair or "☆、". It is then tried as 第 +
 * number + unit, as 卷 + number, and as named matter, in that order. readChapterNumber parses the
 * numbers, and the length it reports is used to step past the digits. The loose rule also accepts
 * web-novel prefixes and bare numbering such as "587.".
 */
#include "document/ChapterLines.h"

#include <array>

#include "document/ChapterNumber.h"

namespace wenlark {

namespace {

bool isBlank(char16_t c)
{
    // Every code unit up to U+0020 counts, so tabs, CR and other controls are trimmed as well.
    return c <= u' ' || c == u'\u3000' || c == u'\u00A0' || c == u'\uFEFF';
}

bool startsWith(std::u16string_view text, std::u16string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Signs that may stand between a heading's name and its title.
bool isTitleSeparator(char16_t c)
{
    // Used after 卷N and after matter names: a blank or "：" lets the line through, a letter or Han
    // character does not.
    return isBlank(c) || std::u16string_view(u"：:、，,.．·-—_（(【[「《").find(c) != std::u16string_view::npos;
}

// One rule per unit sign. For example, 第一节课 is refused because 课 is in the 节 rule's notFollowedBy.
struct UnitRule {
    char16_t unit;
    ChapterLevel level;
    // Words that begin with the unit and are not headings: the sign after it.
    std::u16string_view notFollowedBy;
};

// clang-format off
constexpr std::array<UnitRule, 7> UnitRules = {{
    {u'章', ChapterLevel::Chapter, u""},
    {u'回', ChapterLevel::Chapter, u"合"},
    {u'节', ChapterLevel::Chapter, u"课目日"},
    {u'卷', ChapterLevel::Volume,  u""},
    {u'集', ChapterLevel::Chapter, u"合团"},
    {u'部', ChapterLevel::Chapter, u"分队门长署位"},
    {u'篇', ChapterLevel::Chapter, u"幅"},
}};
// clang-format on

const UnitRule* unitRuleOf(char16_t c)
{
    for (const UnitRule& rule : UnitRules) {
        if (rule.unit == c)
            return &rule;
    }
    return nullptr;
}

// The matter outside the numbering, longest first where one begins another.
constexpr std::array<std::u16string_view, 12> MatterNames = {
    u"完本感言", u"序章", u"序言", u"楔子", u"引子", u"前言", u"尾声", u"终章", u"后记", u"番外", u"外传", u"序",
};

// The decoration around a heading: the core inside a matching pair, or after "☆、".
std::u16string_view undecorated(std::u16string_view text)
{
    static constexpr std::array<std::pair<char16_t, char16_t>, 6> Pairs = {{
        {u'【', u'】'},
        {u'[', u']'},
        {u'〖', u'〗'},
        {u'「', u'」'},
        {u'（', u'）'},
        {u'(', u')'},
    }};
    // "☆、" is two UTF-16 units.
    if (startsWith(text, u"☆、"))
        return text.substr(2);
    for (const auto& [open, close] : Pairs) {
        if (!text.empty() && text.front() == open) {
            // An opening sign without its closing sign leaves the text as it is.
            const std::size_t end = text.find(close, 1);
            if (end == std::u16string_view::npos)
                return text;
            // The title after the closing sign stays with the core: 【第12章】标题.
            std::u16string_view core = text.substr(1, end - 1);
            // "【第12章】" gives "第12章". "【第12章】标题" gives "第12章】标题", so matchNumbered still sees 第 at
            // the front.
            if (end + 1 == text.size())
                return core;
            return text.substr(1);
        }
    }
    return text;
}

// 第 + number + unit, then the rest of the line.
std::optional<HeadingLine> matchNumbered(std::u16string_view core)
{
    if (!startsWith(core, u"第"))
        return std::nullopt;
    core.remove_prefix(1);
    // Only ASCII spaces are skipped around the number: "第 12 章" matches, while full-width spaces
    // there make it fail.
    while (!core.empty() && core.front() == u' ')
        core.remove_prefix(1);
    const std::optional<ChapterNumber> number = readChapterNumber(core);
    if (!number)
        return std::nullopt;
    core.remove_prefix(number->length);
    while (!core.empty() && core.front() == u' ')
        core.remove_prefix(1);
    if (core.empty())
        return std::nullopt;
    const UnitRule* rule = unitRuleOf(core.front());
    if (rule == nullptr)
        return std::nullopt;
    const std::u16string_view rest = core.substr(1);
    // 完 right after the unit refuses closing lines such as 第二卷完, and notFollowedBy refuses words
    // such as 集合.
    if (!rest.empty() && (rest.front() == u'完' || rule->notFollowedBy.find(rest.front()) != std::u16string_view::npos))
        return std::nullopt;
    return HeadingLine{rule->level, rule->unit, number->value};
}

// 卷 + number + title: 卷五 魔神.
std::optional<HeadingLine> matchVolume(std::u16string_view core)
{
    if (!startsWith(core, u"卷"))
        return std::nullopt;
    core.remove_prefix(1);
    const std::optional<ChapterNumber> number = readChapterNumber(core);
    if (!number)
        return std::nullopt;
    const std::u16string_view rest = core.substr(number->length);
    // Unlike the 第 form, 卷 needs the line's end or a separator right after the number, so 卷五魔神 is
    // refused and 卷五 魔神 is accepted.
    if (!rest.empty() && (rest.front() == u'完' || !isTitleSeparator(rest.front())))
        return std::nullopt;
    return HeadingLine{ChapterLevel::Volume, u'卷', number->value};
}

std::optional<HeadingLine> matchMatter(std::u16string_view core)
{
    for (const std::u16string_view name : MatterNames) {
        if (!startsWith(core, name))
            continue;
        std::u16string_view rest = core.substr(name.size());
        long value = -1;
        // Only 番外 and 外传 may carry a number (番外3 gives 3); every other matter heading gives -1.
        if (name == u"番外" || name == u"外传") {
            if (const std::optional<ChapterNumber> number = readChapterNumber(rest)) {
                value = number->value;
                rest.remove_prefix(number->length);
            }
        }
        // The first name that opens the line decides the result. Its rest must be empty or start
        // with a separator, so 序列 is refused without trying any later name.
        if (rest.empty() || isTitleSeparator(rest.front()))
            return HeadingLine{ChapterLevel::Matter, 0, value};
        return std::nullopt;
    }
    return std::nullopt;
}

// The text after a prefix that web novels put before a heading.
std::u16string_view withoutPrefix(std::u16string_view text)
{
    // Only the first prefix found is removed, together with the blanks, colons, dashes and
    // underscores after it: "正文：第3章" becomes "第3章".
    for (const std::u16string_view prefix : {u"正文", u"VIP", u"vip", u"Vip"}) {
        if (startsWith(text, prefix)) {
            text.remove_prefix(prefix.size());
            while (!text.empty() && (isBlank(text.front()) || text.front() == u':' || text.front() == u'：' ||
                                     text.front() == u'-' || text.front() == u'_'))
                text.remove_prefix(1);
            return text;
        }
    }
    return text;
}

} // namespace

std::u16string_view chapterLevelName(ChapterLevel level)
{
    switch (level) {
    case ChapterLevel::Volume: return u"volume";
    case ChapterLevel::Chapter: return u"chapter";
    case ChapterLevel::Matter: return u"matter";
    }
    // Reached only for a value that is none of the three enumerators.
    return u"chapter";
}

std::u16string_view trimChapterLine(std::u16string_view line)
{
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && isBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

int chapterLineIndent(std::u16string_view line)
{
    int indent = 0;
    for (const char16_t c : line) {
        if (!isBlank(c))
            break;
        indent += c == u'\u3000' ? 2 : c == u'\t' ? 4 : 1;
    }
    return indent;
}

std::optional<HeadingLine> matchHeadingLine(std::u16string_view line)
{
    const std::u16string_view trimmed = trimChapterLine(line);
    // The length limit is measured in UTF-16 units of the trimmed line.
    if (trimmed.empty() || trimmed.size() > static_cast<std::size_t>(HeadingLineLimit))
        return std::nullopt;
    const std::u16string_view core = undecorated(trimmed);
    if (std::optional<HeadingLine> hit = matchNumbered(core))
        return hit;
    if (std::optional<HeadingLine> hit = matchVolume(core))
        return hit;
    return matchMatter(core);
}

std::optional<long> matchLooseHeadingNumber(std::u16string_view line)
{
    const std::u16string_view trimmed = trimChapterLine(line);
    if (trimmed.empty() || trimmed.size() > static_cast<std::size_t>(HeadingLineLimit))
        return std::nullopt;
    const std::u16string_view core = undecorated(withoutPrefix(trimmed));
    // A 第 heading counts here only when its number is not negative.
    if (const std::optional<HeadingLine> hit = matchNumbered(core); hit && hit->number >= 0)
        return hit->number;
    // "587." or "587、" and a title.
    const std::optional<ChapterNumber> number = readChapterNumber(core);
    if (!number)
        return std::nullopt;
    const std::u16string_view rest = core.substr(number->length);
    // The rest needs a separator plus at least one more unit.
    if (rest.size() < 2)
        return std::nullopt;
    // "587." and "587、" pass. A space counts only after a number at least two units long, so "12
    // 标题" passes and "3 个" does not. A number right after the separator, as in "3.5", marks a
    // decimal and is refused.
    if (std::u16string_view(u".．、:：").find(rest.front()) == std::u16string_view::npos &&
        !(rest.front() == u' ' && number->length >= 2))
        return std::nullopt;
    // 3.5 is a decimal, not a heading.
    if (readChapterNumber(rest.substr(1)).has_value())
        return std::nullopt;
    return number->value;
}

} // namespace wenlark
