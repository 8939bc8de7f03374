/*
 * Turns a pointer move into a new interval for the hide timer, and the timer's hint counter into a
 * tooltip text. Each function returns nothing when the current value should stay as it is.
 */
#include "input/RestingPointer.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace wenlark {
namespace {

constexpr std::array<std::u16string_view, 12> kKeyHints = {
    kFirstKeyHint, u"文件拖放打开", u"0~9切换风格", u"S:设置面板", u"L:书签", u"[]:字号",
    u"-+:行距",    u"EDC:亮度",     u"F:关闭",      u"A:最小化",   u"",       u"",
};

} // namespace

std::optional<int> pointerDelayAfterMove(int dx, int dy, int currentInterval)
{
    dx = std::abs(dx);
    dy = std::abs(dy);
    // A move counts as a jump only when it goes beyond kPointerJump on at least one axis. A move
    // of 10 by 16 returns nothing.
    if (dx <= kPointerJump && dy <= kPointerJump)
        return std::nullopt;
    // The sum is done in long long so that it cannot overflow int. For example, dx 20, dy 5 and
    // interval 900 give 925, which is then capped at kPointerDelayCap.
    const long long delay = static_cast<long long>(dx) + dy + currentInterval;
    return static_cast<int>(std::min<long long>(delay, kPointerDelayCap));
}

std::optional<std::u16string_view> keyHintFor(int hintStep)
{
    const int group = hintStep / 3; // truncates toward zero, so -1 .. 2 make group 0
    if (group < 0 || group >= static_cast<int>(kKeyHints.size()))
        return std::nullopt;
    return kKeyHints[static_cast<size_t>(group)];
}

} // namespace wenlark
