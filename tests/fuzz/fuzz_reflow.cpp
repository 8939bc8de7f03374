// Reflow only joins: line 0 stays as it was, every paragraph is a run of
// consecutive lines concatenated, opened by two ideographic spaces exactly
// when it does not already start as a paragraph (and always for line 1), and
// no line is lost, reordered or changed.
#include "FuzzInput.h"
#include "document/Reflow.h"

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
    joinParagraphs(lines, ownLength ? chosenLength : judgement.typicalLength);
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
