// A book decoded whole and the same bytes read from a file in small chunks
// give the same lines and the same encoding, wherever the chunks cut a mark,
// a UTF-8 sequence, a CP936 pair or a CR LF.
#include "FuzzInput.h"
#include "document/BookText.h"

using namespace wenlark;
using namespace wenlark::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::size_t chunkBytes = 1 + input.below(16);
    const std::string_view bytes = input.rest();

    const BookText whole = decodeBookBytes(bytes);

    static const TempFile file;
    file.write(bytes);
    BookText streamed;
    const Status status = readBookFile(file.widePath(), streamed, chunkBytes);
    FUZZ_CHECK(status.ok());
    FUZZ_CHECK(streamed.encoding == whole.encoding);
    FUZZ_CHECK(streamed.lines == whole.lines);
    FUZZ_CHECK(streamed.fileBytes == bytes.size());
    return 0;
}
