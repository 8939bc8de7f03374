#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/RestingPointer.h"

namespace wenlark {
namespace {

TEST(RestingPointer, AJumpLengthensTheDelayUpToAMinute)
{
    struct Case {
        const char* what;
        int dx, dy, interval;
        std::optional<int> delay;
    };
    // clang-format off
    const Case cases[] = {
        {"a creep of 16 pixels is no jump", 16, -16, 900, std::nullopt},
        {"17 pixels along one axis is", 17, 0, 900, 917},
        {"both axes add up", -20, 30, 900, 950},
        {"the first hiding counts from start-up's interval", 0, 40, kPointerDelayAtStart, 2540},
        {"held at the cap", 5000, 5000, 59000, kPointerDelayCap},
        {"at the cap already", 100, 0, kPointerDelayCap, kPointerDelayCap},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pointerDelayAfterMove(c.dx, c.dy, c.interval), c.delay);
    }
}

// What the window's tooltip says after each of the first 40 firings: the
// first hint four times, each later one three times, then nothing.
TEST(RestingPointer, KeyHintsRotateAndRunOut)
{
    const std::vector<std::u16string> hints = {u"中键全屏", u"文件拖放打开", u"0~9切换风格", u"S:设置面板",
                                               u"L:书签",   u"[]:字号",      u"-+:行距",     u"EDC:亮度",
                                               u"F:关闭",   u"A:最小化"};
    std::vector<std::u16string> expected;
    expected.insert(expected.end(), 4, hints[0]);
    for (size_t group = 1; group < hints.size(); ++group)
        expected.insert(expected.end(), 3, hints[group]);
    while (expected.size() < 40)
        expected.push_back(u""); // groups 10 and 11 clear it, and later firings leave it clear

    std::u16string tooltip;
    int hintStep = -2;
    for (size_t firing = 0; firing < 40; ++firing) {
        ++hintStep;
        if (const std::optional<std::u16string_view> hint = keyHintFor(hintStep))
            tooltip = *hint;
        EXPECT_TRUE(tooltip == expected[firing]) << "firing " << firing + 1;
    }
    EXPECT_EQ(keyHintFor(36), std::nullopt);      // past group 11 the text is left as it is
    EXPECT_EQ(keyHintFor(999 + 1), std::nullopt); // the hints are over after 33 starts
}

} // namespace
} // namespace wenlark
