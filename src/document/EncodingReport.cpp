/*
 * Runs the encoding decision of BookEncoding on each named file and prints one tab-separated line
 * per file, sending failures to the error stream. A file that fails sets the exit code to 1, but
 * the remaining files are still reported.
 */
#include "document/EncodingReport.h"

#include <filesystem>

#include "base/BookEncoding.h"
#include "base/Utf.h"
#include "document/BookText.h"

namespace wenlark {

int reportEncodings(std::span<const char* const> paths, std::ostream& out, std::ostream& errors)
{
    if (paths.empty()) {
        errors << "Usage: wenlark --encoding FILE...\n";
        return 1;
    }
    int exitCode = 0;
    for (const char* path : paths) {
        // The argument's bytes as they are: a name that is not UTF-8 is still found.
        EncodingDecision decision;
        const Status decided = decideBookFileEncoding(fromPath(std::filesystem::path(path)), decision);
        if (!decided.ok()) {
            errors << toUtf8(decided.message()) << '\n';
            exitCode = 1;
            continue;
        }
        // An encoding counts as marked when markOf gives it bytes, and "+BOM" then follows its
        // name.
        const bool marked = !markOf(decision.encoding).empty();
        out << path << '\t' << encodingNameOf(decision.encoding) << (marked ? "+BOM" : "") << "\tstep "
            << static_cast<int>(decision.step) << '\n';
    }
    return exitCode;
}

} // namespace wenlark
