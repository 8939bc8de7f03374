/*
 * Runs the command-line search when the first argument is --search. Each named book is searched
 * for the word through searchBookFile, and every hit is written on out as a tab-separated row as
 * soon as its batch arrives. Books that fail to read, and the totals with the elapsed time, go to
 * err.
 */
#include "document/SearchCommand.h"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "base/Utf.h"
#include "document/BookSearch.h"

namespace wenlark {
namespace {

constexpr std::string_view kSearchOption = "--search";

// A tab in the text would split the row's fields; a space stands for it.
std::string rowText(const SearchHit& hit)
{
    std::string text = toUtf8(hit.before + hit.match + hit.after);
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

} // namespace

std::optional<int> runSearchCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    if (argc < 2 || argv[1] != kSearchOption)
        return std::nullopt;
    // An empty word counts as a missing one, and argc must reach 4 so that at least one book
    // follows the word.
    if (argc < 4 || argv[2][0] == '\0') {
        err << "Usage: wenlark --search WORD BOOK...\n";
        return 2;
    }
    const std::u16string word = fromUtf8(argv[2]);
    const auto started = std::chrono::steady_clock::now();
    std::uint64_t hits = 0;
    std::uint64_t bytes = 0;
    int status = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string_view shown = argv[i];
        const SearchSummary summary =
            searchBookFile(fromPath(std::filesystem::path(argv[i])), word, {}, {}, [&](std::vector<SearchHit>&& found) {
                for (const SearchHit& hit : found)
                    out << shown << '\t' << hit.line + 1 << '\t' << rowText(hit) << '\n';
            });
        // A failed book does not stop the loop: the other books are still searched, and once the
        // status is 1 it stays 1.
        if (!summary.status.ok()) {
            err << toUtf8(summary.status.message()) << '\n';
            status = 1;
        }
        hits += summary.hits;
        bytes += summary.bytesSearched;
    }
    // Every row is pushed out before the totals are written to err.
    out.flush();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    err << hits << " hits, " << bytes << " bytes, " << elapsed << " ms\n";
    return status;
}

} // namespace wenlark
