// Row fitting with a measurer whose character widths come from the input,
// zero widths included: a row of two or more characters fits the fit width,
// every row moves on by at least one character, and the line-breaking rules
// never shorten a row to nothing.
#include <array>

#include "FuzzInput.h"
#include "layout/RowLayout.h"

using namespace wenlark;
using namespace wenlark::fuzz;

namespace {

// Brackets and quotes that the line-breaking rules move, with plain text.
constexpr std::u16string_view kAlphabet = u"字永a （）“”‘’《》，。！、\u3000";

class TableMeasurer : public TextMeasurer {
public:
    std::array<int, kAlphabet.size()> widths{};
    int otherWidth = 0;

    void setFont(const TextFont&) override {}
    int characterWidth(char16_t c) override
    {
        const std::size_t at = kAlphabet.find(c);
        return at == std::u16string_view::npos ? otherWidth : widths[at];
    }
    int textWidth(std::u16string_view text) override
    {
        int width = 0;
        for (char16_t c : text)
            width += characterWidth(c);
        return width;
    }
    int textHeight(std::u16string_view) override { return 16; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    TableMeasurer measurer;
    for (int& width : measurer.widths)
        width = input.below(4) == 0 ? 0 : static_cast<int>(input.below(40));
    measurer.otherWidth = static_cast<int>(input.below(40));
    const int columnWidth = static_cast<int>(input.below(600));
    const int wordSpacing = static_cast<int>(input.below(100));
    const int charWidth = static_cast<int>(input.below(40));
    const std::u16string line = textFrom(input, kAlphabet, input.remaining());
    const auto length = static_cast<std::int64_t>(line.size());

    RowBreaker breaker(measurer, columnWidth, wordSpacing, charWidth);
    const RowFit fit = breaker.fit();

    // Each row from the start of the line on, as the page draws them.
    int drawChar = 1;
    for (int rows = 0;; ++rows) {
        FUZZ_CHECK(rows <= length + 1);
        const int k = fitRowLength(measurer, line, drawChar, fit);
        FUZZ_CHECK(k >= 0);
        if (k >= 2 && drawChar + k - 1 <= length)
            FUZZ_CHECK(measurer.textWidth(std::u16string_view(line).substr(drawChar - 1, k)) <= fit.fitWidth);
        const int ruled = applyLineBreakRules(line, drawChar, k);
        FUZZ_CHECK(ruled <= k);
        if (k >= 1)
            FUZZ_CHECK(ruled >= 1);

        const RowPlan row = breaker.planRow(line, drawChar);
        FUZZ_CHECK(row.slots >= 1 || (row.closing && row.text.empty()));
        if (!row.closing && row.slots >= 2)
            FUZZ_CHECK(measurer.textWidth(row.text) <= fit.fitWidth);
        if (row.closing)
            FUZZ_CHECK(measurer.textWidth(restOfLine(line, drawChar)) <= fit.fitWidth);
        if (row.nextLine)
            break;
        FUZZ_CHECK(row.nextChar > drawChar);
        FUZZ_CHECK(row.nextChar <= length);
        drawChar = row.nextChar;
    }
    return 0;
}
