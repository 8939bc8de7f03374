// The rows of the paint and of the backward page estimate are fitted one
// advance at a time. These tests hold that fitting to the plain one, which
// measures every prefix again from its start, over generated lines full of
// zero-width characters, brackets and closing marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "RecordingCanvas.h"
#include "layout/PageUpEstimate.h"
#include "layout/RowLayout.h"

namespace wenlark {
namespace {

using test::RecordingCanvas;

// Up to `count` characters of `line` from the 1-based offset `from`.
std::u16string_view prefixFrom(std::u16string_view line, std::int64_t from, std::int64_t count)
{
    const std::int64_t start = std::max<std::int64_t>(from, 1) - 1;
    const auto size = static_cast<std::int64_t>(line.size());
    if (start >= size || count <= 0)
        return {};
    return line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(std::min(count, size - start)));
}

// The full row's fitting as the page's rules state it, every prefix measured whole.
int plainFitRowLength(TextMeasurer& measurer, std::u16string_view line, int from, const RowFit& fit)
{
    const std::int64_t start = std::max(from, 1);
    const auto length = static_cast<std::int64_t>(line.size());
    auto width = [&](std::int64_t count) { return measurer.textWidth(prefixFrom(line, start, count)); };
    std::int64_t k = std::max(fit.rowGuess, 0);
    for (;;) {
        ++k;
        if (width(k + 1) > fit.fitWidth)
            break;
        if (start + k >= length)
            break;
    }
    while (k > 0 && width(k) > fit.fitWidth)
        --k;
    return static_cast<int>(k);
}

// The estimate's row as its rules state it: grow from the first guess while
// k + 1 characters fit and the segment goes on, then the line-breaking rules.
int plainEstimateRowLength(TextMeasurer& measurer, const LineSegment& segment, int from, const EstimateRowRule& rule)
{
    std::int64_t k = rule.firstGuess;
    for (;;) {
        ++k;
        if (measurer.textWidth(prefixFrom(segment.text, from, k + 1)) > rule.rowWidth)
            break;
        if (from + k >= segment.end)
            break;
    }
    return applyLineBreakRules(segment.text, from, static_cast<int>(k));
}

// Ideographs 20 px, ASCII 10, and the characters Qt gives no advance: DEL,
// a zero-width space, a byte-order mark and a combining accent.
class RowFittingTest : public ::testing::Test {
protected:
    RowFittingTest()
    {
        for (char16_t zeroWidth : kZeroWidth)
            canvas.widths[zeroWidth] = 0;
    }

    // Lines of mixed widths with runs of zero-width characters, some long
    // enough to carry a row far past its first guess.
    std::u16string generatedLine()
    {
        static constexpr std::u16string_view kWide = u"甲乙丙丁戊（“，。！、”）";
        static constexpr std::u16string_view kNarrow = u"ab ,(";
        std::u16string line;
        const int pieces = std::uniform_int_distribution(0, 12)(m_random);
        for (int piece = 0; piece < pieces; ++piece) {
            const int kind = std::uniform_int_distribution(0, 3)(m_random);
            const int length = std::uniform_int_distribution(1, kind == 0 ? 120 : 15)(m_random);
            for (int i = 0; i < length; ++i) {
                if (kind == 0)
                    line.push_back(pick(kZeroWidth));
                else if (kind == 1)
                    line.push_back(pick(kNarrow));
                else
                    line.push_back(pick(kWide));
            }
        }
        return line;
    }

    int uniform(int low, int high) { return std::uniform_int_distribution(low, high)(m_random); }

    static constexpr std::u16string_view kZeroWidth = u"\u007F\u200B\uFEFF\u0301";
    RecordingCanvas canvas;

private:
    char16_t pick(std::u16string_view from)
    {
        return from[static_cast<std::size_t>(uniform(0, static_cast<int>(from.size()) - 1))];
    }

    std::mt19937 m_random{20240611};
};

TEST_F(RowFittingTest, FullRowMatchesMeasuringEveryPrefix)
{
    for (int trial = 0; trial < 4000; ++trial) {
        const std::u16string line = generatedLine();
        const RowFit fit{.fitWidth = uniform(0, 300), .rowGuess = uniform(0, 16)};
        // Offsets before, inside and past the line.
        const int from = uniform(0, static_cast<int>(line.size()) + 2);
        ASSERT_EQ(fitRowLength(canvas, line, from, fit), plainFitRowLength(canvas, line, from, fit))
            << "trial " << trial << " from " << from << " fit " << fit.fitWidth << " guess " << fit.rowGuess;
    }
}

TEST_F(RowFittingTest, EstimateRowMatchesMeasuringEveryPrefix)
{
    for (int trial = 0; trial < 4000; ++trial) {
        const std::u16string line = generatedLine();
        // The segment may end past the line, as a stored position may.
        const LineSegment segment = segmentBefore(line, uniform(1, static_cast<int>(line.size()) + 3));
        const EstimateRowRule rule{.rowWidth = uniform(0, 300), .firstGuess = uniform(1, 14)};
        for (int from = 1; from < segment.end; from += uniform(1, 40)) {
            ASSERT_EQ(estimateRowLength(canvas, segment, from, rule),
                      plainEstimateRowLength(canvas, segment, from, rule))
                << "trial " << trial << " from " << from << " end " << segment.end << " width " << rule.rowWidth;
        }
    }
}

// A measurer that counts what it is asked, whole strings and single advances.
class CountingCanvas : public RecordingCanvas {
public:
    int textWidth(std::u16string_view text) override
    {
        measuredCharacters += static_cast<std::int64_t>(text.size());
        return RecordingCanvas::textWidth(text);
    }
    int characterWidth(char16_t character) override
    {
        ++measuredCharacters;
        return RecordingCanvas::characterWidth(character);
    }
    std::int64_t measuredCharacters = 0;
};

TEST(RowFittingCost, ZeroWidthRunIsMeasuredOncePerCharacter)
{
    // Twenty ideographs fill FitWidth 400 all but exactly; the run after them
    // adds nothing, so the row grows through all of it.
    constexpr int kRun = 50'000;
    CountingCanvas canvas;
    canvas.widths[u'\u200B'] = 0;
    const std::u16string line = std::u16string(20, u'甲') + std::u16string(kRun, u'\u200B') + u"乙乙乙";
    const RowFit fit{.fitWidth = 400, .rowGuess = 20};

    EXPECT_EQ(fitRowLength(canvas, line, 1, fit), 20 + kRun);
    EXPECT_LE(canvas.measuredCharacters, 2 * (20 + kRun));

    canvas.measuredCharacters = 0;
    const LineSegment segment = segmentBefore(line, static_cast<int>(line.size()) + 1);
    EXPECT_EQ(estimateRowLength(canvas, segment, 1, EstimateRowRule{.rowWidth = 400, .firstGuess = 18}), 20 + kRun);
    EXPECT_LE(canvas.measuredCharacters, 2 * (20 + kRun));
}

} // namespace
} // namespace wenlark
