// The import copy is written in the encoding the book was read in: the
// decision on the source file is the book decoding's. The settings file's
// detector, fed in pieces, decides as it does on the whole text.
#include "FuzzInput.h"
#include "base/TextEncoding.h"
#include "document/BookText.h"
#include "document/ImportCopy.h"

using namespace wenlark;
using namespace wenlark::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::size_t chunkBytes = 1 + input.below(8);
    const std::string_view bytes = input.rest();

    static const TempFile file;
    file.write(bytes);
    const std::optional<TextEncoding> copied = copyEncodingOf(file.path());
    if (bytes.size() < 3) {
        FUZZ_CHECK(!copied.has_value());
        return 0;
    }
    FUZZ_CHECK(copied.has_value());
    FUZZ_CHECK(*copied == decodeBookBytes(bytes).encoding);

    EncodingDetector detector;
    for (std::size_t at = 0; at < bytes.size() && !detector.decided(); at += chunkBytes)
        detector.feed(bytes.substr(at, chunkBytes));
    detector.finish();
    FUZZ_CHECK(detector.encoding() == detectTextEncoding(bytes));
    return 0;
}
