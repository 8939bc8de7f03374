#pragma once

#include <optional>
#include <string_view>

namespace wenlark {

// The pointer hides when it rests; a jump shows it again for longer.
inline constexpr int kPointerDelayAtStart = 2500; // ms, before the first hiding
inline constexpr int kPointerDelayAfterHiding = 900;
inline constexpr int kPointerJump = 16; // pixels along either axis
inline constexpr int kPointerDelayCap = 60000;

// The window's tooltip from the start, until the timer first chooses one.
inline constexpr std::u16string_view kFirstKeyHint = u"中键全屏";

// The timer's interval after the pointer moved by (dx, dy) from where it was;
// nothing when the move is no jump and leaves the interval alone.
std::optional<int> pointerDelayAfterMove(int dx, int dy, int currentInterval);

// The key hint shown as the window's tooltip after the timer fired with the
// hint counter at `hintStep` (already advanced): groups of three firings, the
// first also covering -1 and 0; empty for groups 10 and 11; nothing (the text
// stays as it is) beyond, which the counter of 999 reaches at once.
std::optional<std::u16string_view> keyHintFor(int hintStep);

} // namespace wenlark
