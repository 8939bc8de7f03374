#pragma once

#include <optional>
#include <ostream>

namespace wenlark {

// `wenlark --search WORD BOOK…`: every hit of WORD in each book on `out`, one
// a line: the book's path as given, a tab, the line number counted from 1, a
// tab, and the hit with up to 20 characters of its line on either side; then
// the count and the time on `err`. Nothing when the arguments ask for
// something else; else the exit status: 0, 1 when a book could not be read,
// 2 when the arguments are incomplete.
std::optional<int> runSearchCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace wenlark
