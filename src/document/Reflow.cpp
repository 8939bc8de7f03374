#include "document/Reflow.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "document/CharacterSets.h"

namespace wenlark {
namespace {

constexpr std::u16string_view kIndent = u"\u3000\u3000";
constexpr int kMaxCountedLength = 99;
constexpr int kShortestTypicalLength = 9; // shorter lines are headings and dialogue, not wrapping
constexpr int kLongLineLength = 80;

bool isParagraphStart(std::u16string_view line)
{
    return line.empty() || line.starts_with(u"  ") || line.starts_with(kIndent);
}

// Gives a consumed line's memory back at once, so the document never exists
// twice while the joined paragraphs grow.
void release(std::u16string& line)
{
    std::u16string().swap(line);
}

// The sentence-end test asked once per distinct last character: nearly every
// line of a wrapped text needs it, and it converts to CP936 each time.
class SentenceEndMemo {
public:
    SentenceEndMemo() : m_known(0x10000, Unknown) {}

    bool passes(char16_t c)
    {
        std::uint8_t& known = m_known[c];
        if (known == Unknown)
            known = passesSentenceEndTest(c) ? Passes : Fails;
        return known == Passes;
    }

private:
    enum : std::uint8_t { Unknown, Passes, Fails };
    std::vector<std::uint8_t> m_known;
};

// Whether a line runs on into the next one: long lines do, short ones end
// their paragraph, and near the width a sentence end closes the paragraph.
bool continuesInNextLine(std::u16string_view line, int typicalLength, SentenceEndMemo& sentenceEnds)
{
    const auto length = static_cast<int64_t>(line.size());
    if (line.empty() || length < typicalLength - 2)
        return false;
    if (length > typicalLength + 2)
        return true;
    return !sentenceEnds.passes(line.back());
}

} // namespace

WrapJudgement judgeWrapping(const TextLines& lines)
{
    std::array<int, kMaxCountedLength + 1> counts{};
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t length = std::clamp<size_t>(lines[i].size(), 1, kMaxCountedLength);
        ++counts[length];
    }

    WrapJudgement judgement;
    int bestCount = 1;
    for (int length = kShortestTypicalLength; length <= kMaxCountedLength; ++length) {
        if (counts[length] > bestCount) {
            bestCount = counts[length];
            judgement.typicalLength = length;
        }
    }
    const int m = judgement.typicalLength;

    for (int length = kLongLineLength; length <= kMaxCountedLength; ++length)
        judgement.longCount += counts[length];

    // 0.6 × m and 1.2 × m rounded down, in integers so that m = 15 gives exactly 9.
    judgement.bandLow = std::max(kShortestTypicalLength, m * 6 / 10);
    judgement.bandHigh = std::min(kMaxCountedLength, m * 12 / 10);
    for (int length = judgement.bandLow; length <= judgement.bandHigh; ++length)
        judgement.bandCount += counts[length];

    for (int length = kShortestTypicalLength; length <= kMaxCountedLength; ++length) {
        if (length != m && counts[length] > bestCount / 3)
            judgement.competingCount += counts[length];
    }

    const auto lineCount = static_cast<int64_t>(lines.size());
    if (lineCount < kMinReflowLines)
        judgement.verdict = WrapVerdict::TooFewLines;
    else if (judgement.longCount > lineCount / 20)
        judgement.verdict = WrapVerdict::TooManyLongLines;
    else if (3 * static_cast<int64_t>(judgement.bandCount) >= lineCount ||
             judgement.bandCount >= 2 * static_cast<int64_t>(judgement.competingCount))
        judgement.verdict = WrapVerdict::HardWrapped;
    else
        judgement.verdict = WrapVerdict::Irregular;
    return judgement;
}

void joinParagraphs(TextLines& lines, int typicalLength, std::span<TextPlace> carried)
{
    const size_t count = lines.size();
    if (count < 2)
        return;
    // The carried places in the order of their lines, taken up as the lines are joined.
    std::vector<TextPlace*> waiting;
    waiting.reserve(carried.size());
    for (TextPlace& place : carried) {
        if (place.line >= 1 && static_cast<size_t>(place.line) < count)
            waiting.push_back(&place);
    }
    std::sort(waiting.begin(), waiting.end(), [](const TextPlace* a, const TextPlace* b) { return a->line < b->line; });
    auto nextWaiting = waiting.begin();
    // Line `from` of the text begins at `offset` (code units) in paragraph
    // `to`. The start of a paragraph's first line stays the start of the
    // paragraph, before its indent.
    const auto carry = [&](size_t from, size_t to, size_t offset, bool opensParagraph) {
        const int length = std::max(static_cast<int>(lines[from].size()), 1);
        for (; nextWaiting != waiting.end() && static_cast<size_t>((*nextWaiting)->line) == from; ++nextWaiting) {
            TextPlace& place = **nextWaiting;
            place.line = static_cast<int>(to);
            place.character = opensParagraph && place.character <= 1
                                  ? 1
                                  : static_cast<int>(offset) + std::clamp(place.character, 1, length);
        }
    };

    SentenceEndMemo sentenceEnds;
    size_t write = 1;
    size_t first = 1;
    while (first < count) {
        // Find where the paragraph that starts at `first` ends, and its length.
        // Line 1 is indented whatever it holds, and the line after it always joins it.
        const bool indent = first == 1 || !isParagraphStart(lines[first]);
        bool joinNext = first == 1 || continuesInNextLine(lines[first], typicalLength, sentenceEnds);
        size_t length = lines[first].size() + (indent ? kIndent.size() : 0);
        size_t end = first + 1;
        for (; end < count && joinNext && !isParagraphStart(lines[end]); ++end) {
            length += lines[end].size();
            joinNext = continuesInNextLine(lines[end], typicalLength, sentenceEnds);
        }

        if (nextWaiting != waiting.end() && static_cast<size_t>((*nextWaiting)->line) < end) {
            size_t offset = indent ? kIndent.size() : 0;
            for (size_t line = first; line < end; offset += lines[line].size(), ++line)
                carry(line, write, offset, line == first);
        }

        std::u16string paragraph = std::move(lines[first]);
        if (indent || end - first > 1) {
            paragraph.reserve(length); // the one allocation the paragraph needs
            if (indent)
                paragraph.insert(0, kIndent);
            for (size_t joined = first + 1; joined < end; ++joined) {
                paragraph += lines[joined];
                release(lines[joined]);
            }
        }
        lines[write++] = std::move(paragraph);
        first = end;
    }
    lines.resize(write);
}

bool reflowLines(TextLines& lines, std::span<TextPlace> carried)
{
    const WrapJudgement judgement = judgeWrapping(lines);
    if (judgement.verdict != WrapVerdict::HardWrapped)
        return false;
    joinParagraphs(lines, judgement.typicalLength, carried);
    return true;
}

void reflowHardWrapped(ReadingState& state)
{
    if (TextLines* lines = state.Lines.held(); lines && reflowLines(*lines))
        state.LineCount = static_cast<int>(state.Lines.size());
}

} // namespace wenlark
