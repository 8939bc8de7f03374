#pragma once

namespace wenlark {

// The style slots are numbered 1..kStyleCount; the digit keys reach 1..10.
inline constexpr int kStyleCount = 12;

} // namespace wenlark
