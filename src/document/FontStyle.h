#pragma once

namespace wenlark {

// The weight a font is drawn in.
enum class FontStyle { Regular, Bold };

} // namespace wenlark
