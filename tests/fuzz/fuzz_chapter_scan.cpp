// The chapter list of any text: entries ascend within the book, one per line;
// gaps name numbers in order; the marks written read back; any number read
// lies within the text and the limit.
#include <vector>

#include "FuzzInput.h"
#include "document/ChapterChoices.h"
#include "document/ChapterNumber.h"

using namespace wenlark;
using namespace wenlark::fuzz;

namespace {

// Lines are drawn from blanks, numerals, digits, brackets and heading characters, so many of them
// can be read as chapter numbers.
constexpr char16_t kAlphabet[] =
    u" \t第章回节卷集部篇一二三十百千万零两廿九○0123456789【】☆、（）完序楔子番外正文VIP.字课分";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    std::vector<std::u16string> lines;
    while (!input.empty()) {
        // One line in four is empty, one may hold up to 89 characters and two hold fewer than 10;
        // textFrom stops early once the input runs out.
        const unsigned kind = input.below(4);
        const std::size_t length = kind == 0 ? 0 : kind == 1 ? input.below(90) : input.below(10);
        lines.push_back(textFrom(input, kAlphabet, length));
    }
    const int lineCount = static_cast<int>(lines.size());

    for (const std::u16string& line : lines) {
        if (const auto number = readChapterNumber(line)) {
            // The number's length counts characters of the line, so it must be at least 1 and no
            // longer than the line.
            FUZZ_CHECK(number->length > 0 && number->length <= line.size());
            FUZZ_CHECK(number->value >= 0 && number->value <= ChapterNumberLimit);
        }
    }

    ChapterChoices choices;
    if (lineCount > 0) {
        markChapterLine(choices, lines, lineCount / 2, true);
        markChapterLine(choices, lines, lineCount / 3, false);
    }
    // The same checks hold both with no choices at all and with the two marks applied.
    for (const ChapterChoices& asked : {ChapterChoices{}, choices}) {
        const ChapterList list = findChapters(lines, asked);
        for (std::size_t i = 0; i < list.entries.size(); ++i) {
            FUZZ_CHECK(list.entries[i].line >= 0 && list.entries[i].line < lineCount);
            if (i > 0)
                FUZZ_CHECK(list.entries[i - 1].line < list.entries[i].line);
        }
        for (const ChapterGap& gap : list.gaps)
            FUZZ_CHECK(gap.first <= gap.last);
        // Each entry counts either as a heading or as a doubted entry, so the two counts add up to
        // the number of entries.
        FUZZ_CHECK(list.headingCount() + list.doubtedCount() == static_cast<int>(list.entries.size()));
    }
    // The yes marks must come back unchanged after being formatted as text and parsed again.
    FUZZ_CHECK(parseChapterMarks(formatChapterMarks(choices.yes)) == choices.yes);
    return 0;
}
