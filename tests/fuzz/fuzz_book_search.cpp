// A search of a book's bytes, in slices of any size, finds the word on
// exactly the lines where the reader's decoding of the same bytes has it,
// whatever the encoding (decided, or the reader's choice of a multi-byte code
// page) and however damaged the bytes.
#include <optional>
#include <vector>

#include "FuzzInput.h"
#include "document/BookSearch.h"
#include "document/BookText.h"

using namespace wenlark;
using namespace wenlark::fuzz;

namespace {

const std::u16string kWords[] = {u"玉", u"宝玉", u"A", u"aA", u"\u3000宝", u"\u9D00", u"中", u"\U00020000", u"\u34A8"};
// None: decided as opening decides; else the reader's choice.
const std::optional<TextEncoding> kChoices[] = {std::nullopt, std::nullopt, TextEncoding::Gb18030,
                                                TextEncoding::Big5Hkscs};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::u16string& word = kWords[input.below(std::size(kWords))];
    SearchOptions options;
    options.sliceBytes = 16 + input.below(64);
    options.contextChars = static_cast<int>(input.below(24));
    options.encoding = kChoices[input.below(std::size(kChoices))];
    const std::string_view bytes = input.rest();

    const BookText decoded = decodeBookBytes(bytes, options.encoding);
    std::vector<int> expected;
    for (std::size_t line = 0; line < decoded.lines.size(); ++line)
        for (auto at = decoded.lines[line].find(word); at != std::u16string::npos;
             at = decoded.lines[line].find(word, at + word.size()))
            expected.push_back(static_cast<int>(line));

    static const TempFile file;
    file.write(bytes);
    std::vector<int> lines;
    const SearchSummary summary =
        searchBookFile(file.widePath(), word, options, {}, [&](std::vector<SearchHit>&& hits) {
            for (const SearchHit& hit : hits) {
                FUZZ_CHECK(hit.match == word);
                FUZZ_CHECK(hit.before.size() <= 2 * static_cast<std::size_t>(options.contextChars));
                lines.push_back(hit.line);
            }
        });
    FUZZ_CHECK(summary.status.ok());
    FUZZ_CHECK(summary.encoding == decoded.encoding);
    FUZZ_CHECK(lines == expected);
    return 0;
}
