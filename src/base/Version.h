#pragma once

#include <string_view>

namespace wenlark {

// The one place the version is spelled; the title bar and the message boxes
// take it from here.
#define WENLARK_VERSION u"v2.2"

inline constexpr std::u16string_view ProgramVersion = WENLARK_VERSION;
// The caption of the window while no book is open.
inline constexpr std::u16string_view TitleWithoutBook = u"Wenlark " WENLARK_VERSION;

} // namespace wenlark
