#pragma once

#include <ostream>
#include <span>

namespace wenlark {

// `wenlark --encoding FILE…`: one line per file on `out`, tab-separated: the
// path as given, the encoding its book would be read in ("CP936", "GB18030",
// "Big5-HKSCS", "UTF-8", "UTF-16LE", "UTF-16BE", with "+BOM" where a
// byte-order mark decided) and "step N", the step of the decision
// (BookEncoding.h). A file that cannot be read gets its message on `errors`
// instead. Touches no settings. The exit code: 0, or 1 when a file could not
// be read or none was named.
int reportEncodings(std::span<const char* const> paths, std::ostream& out, std::ostream& errors);

} // namespace wenlark
