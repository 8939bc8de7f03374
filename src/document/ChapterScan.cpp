#include "document/ChapterScan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace wenlark {

namespace {

// Less text than this between two headings is no chapter: a table of contents
// or a heading copied after navigation lines.
constexpr std::int64_t ContentsGapChars = 16;
// A table of contents is at least this many headings in a row.
constexpr int ContentsRunLength = 3;
// A copy of a number opens a chapter of its own only with this much text.
constexpr std::int64_t RealChapterChars = 100;
// A unit seen fewer times than this is a stray word, not a level of the book.
constexpr int LevelUnitCount = 3;
// A last chapter number this far above the one before is a stray line.
constexpr long ChainJumpLimit = 200;
// A last chapter is searched again inside when it is this many times the
// median chapter and at least LongChapterChars long.
constexpr std::int64_t LongChapterFactor = 4;
constexpr std::int64_t LongChapterChars = 3000;

struct Candidate {
    int line = 0;
    HeadingLine heading;
    int indent = 0;
    bool doubted = false;
    bool dropped = false;
};

// Characters of trimmed text before each line, to measure the text between two lines.
class TextAmounts {
public:
    explicit TextAmounts(LinesView lines) : before_(lines.size() + 1, 0)
    {
        for (std::size_t i = 0; i < lines.size(); ++i)
            before_[i + 1] = before_[i] + static_cast<std::int64_t>(trimChapterLine(lines[i]).size());
    }
    // Text on the lines strictly between `from` and `to`.
    std::int64_t between(int from, int to) const
    {
        if (to <= from + 1)
            return 0;
        return before_[static_cast<std::size_t>(to)] - before_[static_cast<std::size_t>(from) + 1];
    }

private:
    std::vector<std::int64_t> before_;
};

std::vector<Candidate> findCandidates(LinesView lines)
{
    std::vector<Candidate> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const std::optional<HeadingLine> heading = matchHeadingLine(lines[i]))
            found.push_back({static_cast<int>(i), *heading, chapterLineIndent(lines[i])});
    }
    return found;
}

void dropContents(std::vector<Candidate>& found, const TextAmounts& text)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const bool joined = i + 1 < found.size() && text.between(found[i].line, found[i + 1].line) < ContentsGapChars;
        if (joined)
            continue;
        // found[start..i] is a run; all but its last, which opens text, are contents.
        if (i - start + 1 >= static_cast<std::size_t>(ContentsRunLength)) {
            for (std::size_t k = start; k < i; ++k)
                found[k].dropped = true;
        }
        start = i + 1;
    }
}

int indentClass(int indent)
{
    return indent <= 1 ? 0 : 1;
}

void doubtOddLayout(std::vector<Candidate>& found)
{
    std::array<int, 2> counts{};
    for (const Candidate& c : found) {
        if (!c.dropped)
            ++counts[static_cast<std::size_t>(indentClass(c.indent))];
    }
    const int usual = counts[1] > counts[0] ? 1 : 0;
    for (Candidate& c : found) {
        if (!c.dropped && indentClass(c.indent) != usual)
            c.doubted = true;
    }
}

bool live(const Candidate& c)
{
    return !c.dropped && !c.doubted;
}

// The unit most chapter candidates use; other chapter units seen often enough
// are a level above it (第一部 … 第一章), the rest is doubted.
char16_t settleUnits(std::vector<Candidate>& found)
{
    std::map<char16_t, int> counts;
    for (const Candidate& c : found) {
        if (live(c) && c.heading.level == ChapterLevel::Chapter)
            ++counts[c.heading.unit];
    }
    char16_t chapterUnit = 0;
    int best = 0;
    for (const auto& [unit, count] : counts) {
        if (count > best) {
            best = count;
            chapterUnit = unit;
        }
    }
    for (Candidate& c : found) {
        if (!live(c) || c.heading.level != ChapterLevel::Chapter || c.heading.unit == chapterUnit)
            continue;
        const bool aboveChapters = c.heading.unit == u'集' || c.heading.unit == u'部' || c.heading.unit == u'篇';
        if (aboveChapters && counts[c.heading.unit] >= LevelUnitCount)
            c.heading.level = ChapterLevel::Volume;
        else
            c.doubted = true;
    }
    return chapterUnit;
}

// Indices of the longest non-decreasing subsequence of `keys`.
template <typename Key>
std::vector<std::size_t> longestChain(const std::vector<Key>& keys)
{
    std::vector<std::size_t> tails; // index of the smallest tail of each length
    std::vector<std::ptrdiff_t> links(keys.size(), -1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto place = std::upper_bound(tails.begin(), tails.end(), keys[i],
                                            [&keys](const Key& key, std::size_t at) { return key < keys[at]; });
        if (place != tails.begin())
            links[i] = static_cast<std::ptrdiff_t>(*(place - 1));
        if (place == tails.end())
            tails.push_back(i);
        else
            *place = i;
    }
    std::vector<std::size_t> chain;
    for (std::ptrdiff_t at = tails.empty() ? -1 : static_cast<std::ptrdiff_t>(tails.back()); at >= 0;
         at = links[static_cast<std::size_t>(at)])
        chain.push_back(static_cast<std::size_t>(at));
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Keeps the candidates at `members` that lie on the longest chain of `keys`
// and doubts the rest; gives the chain.
template <typename Key>
std::vector<std::size_t> keepChain(std::vector<Candidate>& found, const std::vector<std::size_t>& members,
                                   const std::vector<Key>& keys)
{
    const std::vector<std::size_t> chain = longestChain(keys);
    std::vector<bool> onChain(members.size(), false);
    for (const std::size_t at : chain)
        onChain[at] = true;
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (onChain[i])
            kept.push_back(members[i]);
        else
            found[members[i]].doubted = true;
    }
    return kept;
}

struct ChainLink {
    std::size_t candidate;
    int segment;
};

// The chapters on their chain, each with the volume segment its numbering belongs to.
std::vector<ChainLink> chainChapters(std::vector<Candidate>& found, char16_t chapterUnit)
{
    std::vector<std::size_t> members;
    std::vector<std::pair<int, long>> keys;
    std::vector<int> segments;
    int segment = 0;
    bool chaptersSeen = false;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Candidate& c = found[i];
        if (!live(c))
            continue;
        if (c.heading.level == ChapterLevel::Volume && chaptersSeen) {
            // A volume whose first chapter is numbered 1 again starts the count anew.
            for (std::size_t k = i + 1; k < found.size(); ++k) {
                if (live(found[k]) && found[k].heading.unit == chapterUnit) {
                    if (found[k].heading.number <= 1)
                        ++segment;
                    break;
                }
            }
        }
        if (c.heading.level == ChapterLevel::Chapter && c.heading.unit == chapterUnit) {
            members.push_back(i);
            keys.emplace_back(segment, c.heading.number);
            segments.push_back(segment);
            chaptersSeen = true;
        }
    }
    const std::vector<std::size_t> kept = keepChain(found, members, keys);
    std::vector<ChainLink> chain;
    std::size_t m = 0;
    for (const std::size_t at : kept) {
        while (members[m] != at)
            ++m;
        chain.push_back({at, segments[m]});
    }
    // A last number far above the one before is a stray line, not the book's end.
    if (chain.size() >= 2) {
        const Candidate& last = found[chain.back().candidate];
        const Candidate& before = found[chain[chain.size() - 2].candidate];
        if (chain.back().segment == chain[chain.size() - 2].segment &&
            last.heading.number - before.heading.number > ChainJumpLimit) {
            found[chain.back().candidate].doubted = true;
            chain.pop_back();
        }
    }
    return chain;
}

void chainVolumes(std::vector<Candidate>& found)
{
    std::map<char16_t, std::pair<std::vector<std::size_t>, std::vector<long>>> byUnit;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Candidate& c = found[i];
        if (live(c) && c.heading.level == ChapterLevel::Volume && c.heading.number >= 0) {
            byUnit[c.heading.unit].first.push_back(i);
            byUnit[c.heading.unit].second.push_back(c.heading.number);
        }
    }
    for (const auto& [unit, members] : byUnit)
        keepChain(found, members.first, members.second);
}

// The line of the first live candidate after `line`, or `end`.
int nextHeadingLine(const std::vector<Candidate>& found, std::size_t after, int end)
{
    for (std::size_t k = after + 1; k < found.size(); ++k) {
        if (!found[k].dropped)
            return found[k].line;
    }
    return end;
}

// Copies of one number: both stay when each opens real text; else the copy
// without text after it goes.
void settleRepeats(std::vector<Candidate>& found, std::vector<ChainLink>& chain, const TextAmounts& text, int lineCount)
{
    std::vector<ChainLink> kept;
    for (const ChainLink& link : chain) {
        if (kept.empty() || kept.back().segment != link.segment ||
            found[kept.back().candidate].heading.number != found[link.candidate].heading.number) {
            kept.push_back(link);
            continue;
        }
        Candidate& first = found[kept.back().candidate];
        Candidate& second = found[link.candidate];
        const bool firstHasText = text.between(first.line, second.line) >= RealChapterChars;
        const bool secondHasText =
            text.between(second.line, nextHeadingLine(found, link.candidate, lineCount)) >= RealChapterChars;
        if (firstHasText && secondHasText) {
            kept.push_back(link);
        } else if (!firstHasText) {
            first.dropped = true;
            kept.back() = link;
        } else {
            second.dropped = true;
        }
    }
    chain = std::move(kept);
}

class GapSearch {
public:
    GapSearch(LinesView lines, std::vector<Candidate>& found, ChapterList& list)
        : lines_(lines), found_(found), list_(list)
    {
        for (std::size_t i = 0; i < found.size(); ++i)
            candidateAt_[found[i].line] = i;
    }

    // Looks between `from` and `to` (lines, exclusive) for the numbers above
    // `low` and below `high` in order; reports what stays missing.
    void between(int from, int to, long low, long high)
    {
        long last = low;
        int lastLine = from;
        for (int line = from + 1; line < to && last + 1 < high; ++line) {
            const std::optional<long> number = looseNumberAt(line);
            if (!number || *number <= last || *number >= high)
                continue;
            addGap(last + 1, *number - 1, lastLine);
            add(line, *number);
            last = *number;
            lastLine = line;
        }
        addGap(last + 1, high - 1, lastLine);
    }

    // Looks after the last chapter for the numbers that follow it, one by one.
    void after(int from, int to, long low)
    {
        long next = low + 1;
        for (int line = from + 1; line < to; ++line) {
            const std::optional<long> number = looseNumberAt(line);
            if (number && *number == next) {
                add(line, next);
                ++next;
            }
        }
    }

private:
    std::optional<long> looseNumberAt(int line) const
    {
        const auto candidate = candidateAt_.find(line);
        if (candidate != candidateAt_.end() && !found_[candidate->second].doubted)
            return std::nullopt;
        return matchLooseHeadingNumber(lines_[static_cast<std::size_t>(line)]);
    }

    void add(int line, long number)
    {
        const auto candidate = candidateAt_.find(line);
        if (candidate != candidateAt_.end()) {
            // A doubted candidate the chain wants after all.
            found_[candidate->second].doubted = false;
            found_[candidate->second].dropped = false;
            found_[candidate->second].heading = {ChapterLevel::Chapter, found_[candidate->second].heading.unit, number};
            return;
        }
        list_.entries.push_back({line, ChapterLevel::Chapter, number, false});
    }

    void addGap(long first, long last, int afterLine)
    {
        if (first <= last)
            list_.gaps.push_back({first, last, afterLine});
    }

    LinesView lines_;
    std::vector<Candidate>& found_;
    ChapterList& list_;
    std::map<int, std::size_t> candidateAt_;
};

void searchGaps(LinesView lines, std::vector<Candidate>& found, const std::vector<ChainLink>& chain,
                const TextAmounts& text, ChapterList& list)
{
    GapSearch search(lines, found, list);
    const int lineCount = static_cast<int>(lines.size());
    std::vector<std::int64_t> lengths;
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const Candidate& from = found[chain[i].candidate];
        const Candidate& to = found[chain[i + 1].candidate];
        lengths.push_back(text.between(from.line, to.line));
        if (chain[i].segment == chain[i + 1].segment && to.heading.number > from.heading.number + 1)
            search.between(from.line, to.line, from.heading.number, to.heading.number);
    }
    if (chain.empty())
        return;
    // The last chapter runs to the next heading of another kind or to the end.
    const std::size_t lastAt = chain.back().candidate;
    const Candidate& last = found[lastAt];
    const int end = nextHeadingLine(found, lastAt, lineCount);
    std::int64_t median = 0;
    if (!lengths.empty()) {
        std::nth_element(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2),
                         lengths.end());
        median = lengths[lengths.size() / 2];
    }
    const std::int64_t lastLength = text.between(last.line, end);
    if (lastLength >= LongChapterChars && lastLength > LongChapterFactor * median)
        search.after(last.line, end, last.heading.number);
}

} // namespace

int ChapterList::headingCount() const
{
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return !e.doubted; }));
}

int ChapterList::doubtedCount() const
{
    return static_cast<int>(entries.size()) - headingCount();
}

long ChapterList::missingCount() const
{
    long missing = 0;
    for (const ChapterGap& gap : gaps)
        missing += gap.last - gap.first + 1;
    return missing;
}

const ChapterEntry* ChapterList::entryAt(int line) const
{
    const auto at =
        std::lower_bound(entries.begin(), entries.end(), line, [](const ChapterEntry& e, int l) { return e.line < l; });
    return at != entries.end() && at->line == line ? &*at : nullptr;
}

ChapterList scanChapters(LinesView lines)
{
    ChapterList list;
    const TextAmounts text(lines);
    std::vector<Candidate> found = findCandidates(lines);
    dropContents(found, text);
    doubtOddLayout(found);
    const char16_t chapterUnit = settleUnits(found);
    chainVolumes(found);
    std::vector<ChainLink> chain = chainChapters(found, chapterUnit);
    settleRepeats(found, chain, text, static_cast<int>(lines.size()));
    searchGaps(lines, found, chain, text, list);
    for (const Candidate& c : found) {
        if (!c.dropped)
            list.entries.push_back({c.line, c.heading.level, c.heading.number, c.doubted});
    }
    std::sort(list.entries.begin(), list.entries.end(),
              [](const ChapterEntry& a, const ChapterEntry& b) { return a.line < b.line; });
    std::sort(list.gaps.begin(), list.gaps.end(),
              [](const ChapterGap& a, const ChapterGap& b) { return a.afterLine < b.afterLine; });
    return list;
}

} // namespace wenlark
