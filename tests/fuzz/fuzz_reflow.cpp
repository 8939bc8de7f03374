// Reflow only joins: line 0 stays as it was, every paragraph is a run of
// consecutive lines concatenated, opened by two ideographic spaces exactly
// when it does not already start as a paragraph (and always for line 1), and
// no line is lost, reordered or changed. A carried place lands on the same
// character of the joined lines, or at the start of its paragraph.
#include "FuzzInput.h"
#include "document/Reflow.h"

#include <algorithm>
#include <vector>

using namespace wenlark;
using namespace wenlark::fuzz;

namespace {

constexpr std::u16string_view kAlphabet = u"  \u3000\u3000字文。！？”a.z";
constexpr std::u16string_view kIndent = u"\u3000\u3000";

bool startsParagraph(std::u16string_view line)
{
    return line.empty() || line.starts_with(u"  ") || line.starts_with(kIndent);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const bool ownLength = input.byte() & 1;
    const int chosenLength = static_cast<int>(input.below(110));
    std::vector<TextPlace> places(input.below(4));
    for (TextPlace& place : places)
        place = {static_cast<int>(input.below(300)) - 2, static_cast<int>(input.below(50)) - 2};
    TextLines lines;
    while (!input.empty()) {
        // Mostly lines near one width, so that the judgement finds wrapping.
        const unsigned kind = input.below(4);
        const std::size_t length = kind == 0 ? input.below(40) : 18 + input.below(6);
        lines.push_back(textFrom(input, kAlphabet, length));
    }

    const WrapJudgement judgement = judgeWrapping(lines);
    FUZZ_CHECK(judgement.typicalLength >= 9 && judgement.typicalLength <= 99);
    FUZZ_CHECK(judgement.bandLow <= judgement.bandHigh);
    FUZZ_CHECK(judgement.bandCount >= 0 && judgement.bandCount <= static_cast<int>(lines.size()));
    FUZZ_CHECK((lines.size() < kMinReflowLines) == (judgement.verdict == WrapVerdict::TooFewLines));

    const TextLines original = lines;
    const std::vector<TextPlace> before = places;
    joinParagraphs(lines, ownLength ? chosenLength : judgement.typicalLength, places);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const TextPlace& was = before[i];
        const TextPlace& now = places[i];
        if (was.line < 1 || static_cast<std::size_t>(was.line) >= original.size() || original.size() < 2) {
            FUZZ_CHECK(now == was); // not a line of the text: left alone
            continue;
        }
        FUZZ_CHECK(now.line >= 1 && static_cast<std::size_t>(now.line) < lines.size());
        const std::u16string& line = original[static_cast<std::size_t>(was.line)];
        const std::u16string& paragraph = lines[static_cast<std::size_t>(now.line)];
        FUZZ_CHECK(now.character >= 1);
        if (line.empty() || (was.character <= 1 && now.character == 1))
            continue; // an empty line, or a paragraph's start before its indent
        const std::size_t at = static_cast<std::size_t>(std::clamp<int>(was.character, 1, line.size())) - 1;
        FUZZ_CHECK(static_cast<std::size_t>(now.character) <= paragraph.size());
        FUZZ_CHECK(paragraph[static_cast<std::size_t>(now.character) - 1] == line[at]);
    }
    if (original.size() < 2) {
        FUZZ_CHECK(lines == original);
        return 0;
    }
    FUZZ_CHECK(!lines.empty() && lines.size() <= original.size());
    FUZZ_CHECK(lines[0] == original[0]);

    std::size_t next = 1; // the first original line not yet found in a paragraph
    for (std::size_t p = 1; p < lines.size(); ++p) {
        FUZZ_CHECK(next < original.size());
        std::u16string_view paragraph = lines[p];
        const bool indented = next == 1 || !startsParagraph(original[next]);
        if (indented) {
            FUZZ_CHECK(paragraph.starts_with(kIndent));
            paragraph.remove_prefix(kIndent.size());
        }
        FUZZ_CHECK(paragraph.starts_with(original[next]));
        paragraph.remove_prefix(original[next].size());
        ++next;
        // Joined lines are never paragraph starts, so never empty.
        while (!paragraph.empty()) {
            FUZZ_CHECK(next < original.size());
            FUZZ_CHECK(!startsParagraph(original[next]));
            FUZZ_CHECK(paragraph.starts_with(original[next]));
            paragraph.remove_prefix(original[next].size());
            ++next;
        }
    }
    FUZZ_CHECK(next == original.size());
    return 0;
}
