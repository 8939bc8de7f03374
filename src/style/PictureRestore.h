#pragma once

#include <string>

#include "base/Status.h"

namespace wenlark {

// Copies each style picture missing from `appDir` (its picture folder too,
// when that is gone) from the same place in `source`, so that a user folder
// mended this way passes the start-up checks. A slot that `source` lacks as
// well stays missing, and the checks then name the whole range as always.
// The first copy that fails stops the mending and is returned.
Status restoreMissingStylePictures(const std::u16string& appDir, const std::u16string& source);

} // namespace wenlark
