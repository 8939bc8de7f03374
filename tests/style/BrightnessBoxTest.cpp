#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JpegFixtures.h"
#include "document/RecordingHost.h"
#include "style/BrightnessBox.h"
#include "style/PanelControls.h"
#include "style/StylePictures.h"

namespace wenlark {
namespace {

using test::ProgramFolder;

// The brightness box wired to its handler, over slot 1 holding a grey picture.
struct BoxFixture {
    ProgramFolder program;
    ReadingState state;
    PanelState panel;
    test::RecordingHost host;
    std::vector<std::u16string> errors;

    BoxFixture()
    {
        state.AppDir = program.appDir();
        state.StyleIndex = 1;
        stylePictureStore(state).replace(1, test::solidPicture(8, 8, {100, 100, 100}));
        installPanelHandlers(state, panel, host,
                             {.localHour = [] { return 12; },
                              .showError = [this](const std::u16string& message) { errors.push_back(message); }},
                             {PanelControl::LabeledEditBrightness});
    }
    int repaints() const { return static_cast<int>(std::count(host.calls.begin(), host.calls.end(), "repaint")); }
};

TEST(BrightnessBox, TypedTextIsNormalisedThenApplied)
{
    struct Case {
        std::u16string typed;
        std::u16string shown;
        int brightness;
        int runs; // rebuilds of the background: a corrected text runs it twice
    };
    // clang-format off
    const Case cases[] = {
        {.typed = u"5", .shown = u"5", .brightness = 5, .runs = 1},
        {.typed = u"15", .shown = u"10", .brightness = 10, .runs = 2},    // held to 10 and written back
        {.typed = u"-15", .shown = u"-10", .brightness = -10, .runs = 2}, // and to -10
        {.typed = u"2-1", .shown = u"-2", .brightness = -2, .runs = 2},   // a digit typed before "-1"
        {.typed = u"99-3", .shown = u"-9", .brightness = -9, .runs = 2},  // only the first character is kept
        {.typed = u"3-", .shown = u"-3", .brightness = -3, .runs = 2},
        {.typed = u"0", .shown = u"0", .brightness = 0, .runs = 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.typed));
        BoxFixture box;
        box.panel.setText(PanelControl::LabeledEditBrightness, c.typed);
        EXPECT_EQ(toUtf8(box.panel.text(PanelControl::LabeledEditBrightness)), toUtf8(c.shown));
        EXPECT_EQ(box.state.Brightness, c.brightness);
        EXPECT_EQ(box.repaints(), c.runs);
        EXPECT_TRUE(box.errors.empty());
        // The working bitmap follows the final value.
        const int expected = std::clamp(100 + brightnessAmount(c.brightness), 0, 255);
        EXPECT_EQ(box.state.StyleBitmaps[1].pixels.front(), expected);
    }
}

TEST(BrightnessBox, TextWithoutANumberStopsBeforeTheRebuild)
{
    BoxFixture box;
    box.panel.setText(PanelControl::LabeledEditBrightness, u"4");
    box.host.calls.clear();
    box.state.PaintLocked = false;

    box.panel.setText(PanelControl::LabeledEditBrightness, u""); // the user emptied the box
    ASSERT_EQ(box.errors.size(), 1u);
    EXPECT_EQ(toUtf8(box.errors[0]), "'' is not a valid integer value.");
    EXPECT_EQ(box.state.Brightness, 4);
    EXPECT_EQ(box.repaints(), 0);
    EXPECT_FALSE(box.state.PaintLocked);

    // "--" stays "--" under the minus rule and is no number either.
    box.panel.setText(PanelControl::LabeledEditBrightness, u"--");
    ASSERT_EQ(box.errors.size(), 2u);
    EXPECT_EQ(toUtf8(box.errors[1]), "'--' is not a valid integer value.");
}

TEST(BrightnessBox, KeyFilter)
{
    struct Case {
        char16_t key;
        bool passes;
    };
    // clang-format off
    const Case cases[] = {
        {.key = 8, .passes = true},  // backspace
        {.key = 13, .passes = true}, // Enter
        {.key = 27, .passes = true}, // Escape
        {.key = u'0', .passes = true},   {.key = u'9', .passes = true},
        {.key = u'-', .passes = false}, // negative steps come from the keys and the wheel
        {.key = u'+', .passes = false},  {.key = u'/', .passes = false}, // just below '0'
        {.key = u':', .passes = false},                                  // just above '9'
        {.key = u'a', .passes = false},  {.key = u' ', .passes = false},
        {.key = u'５', .passes = false}, // a full-width digit is not a digit of the box
        {.key = 9, .passes = false},     // Tab
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(brightnessBoxAcceptsKey(c.key), c.passes) << static_cast<int>(c.key);
}

} // namespace
} // namespace wenlark
