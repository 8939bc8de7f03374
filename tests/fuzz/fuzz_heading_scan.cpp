// The heading scan gives candidate labels that ascend and lie within the
// book; thinning keeps an ascending subset, spaced by more than the gap, of
// at least one entry.
#include <algorithm>
#include <vector>

#include "FuzzInput.h"
#include "document/HeadingScan.h"

using namespace wenlark;
using namespace wenlark::fuzz;

namespace {

// A lone surrogate (last) counts as a character CP936 cannot hold.
constexpr char16_t kAlphabetUnits[] = u"  \t第章一二三回字。：:!)a\u3000\uFF5E_";
const std::u16string kAlphabet = [] {
    std::u16string units(kAlphabetUnits);
    units.back() = 0xD800;
    return units;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    std::vector<std::u16string> lines;
    while (!input.empty()) {
        const unsigned kind = input.below(4);
        const std::size_t length = kind == 0 ? 0 : kind == 1 ? input.below(120) : input.below(12);
        lines.push_back(textFrom(input, kAlphabet, length));
    }
    const int lineCount = static_cast<int>(lines.size());

    const std::vector<int> candidates = findHeadingCandidates(lines);
    FUZZ_CHECK(!candidates.empty());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        FUZZ_CHECK(candidates[i] >= 0);
        FUZZ_CHECK(candidates[i] < std::max(lineCount, 1));
        if (i > 0)
            FUZZ_CHECK(candidates[i - 1] < candidates[i]);
    }

    std::vector<int> labels = candidates;
    thinHeadingCandidates(labels, lineCount);
    FUZZ_CHECK(!labels.empty());
    FUZZ_CHECK(labels.size() <= candidates.size());
    const int gap = headingLabelGap(lineCount);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        FUZZ_CHECK(std::binary_search(candidates.begin(), candidates.end(), labels[i]));
        if (i > 0)
            FUZZ_CHECK(labels[i] - labels[i - 1] > gap);
    }
    return 0;
}
