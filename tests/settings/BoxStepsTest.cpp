/*
 * Checks the stepping of the four numeric boxes by wheel and keys, and the separate brightness,
 * line spacing and font size keys. A step reads the box's number, moves it within that box's
 * limits and writes the text back only when the number changes; writing a box runs its change
 * handler. stepTarget steps the box named by the panel's wheel target and, for a wheel step up on
 * the brightness or down on the font size, also stores the result in ReadingState. A box with no
 * number gives a failed Status whose message quotes the text.
 */
#include <string>

#include <gtest/gtest.h>

#include "base/Utf.h"
#include "settings/BoxSteps.h"

namespace wenlark {
namespace {

TEST(BoxSteps, TheWheelTargetsBoxStepsWithinItsLimits)
{
    // Steps and limits as the cases show: font size by 1 within 12..72, word spacing by 5 within
    // 0..20, line spacing by 10 up to 100, brightness by 1 within -10..10. Worked: word spacing
    // "020" up is 25, held to 20, the number it had, so the text stays "020".
    struct Case {
        const char* what;
        WheelTarget target;
        std::u16string shown;
        StepDirection direction;
        StepSource source = StepSource::Key;
        std::u16string after; // the box's text afterwards
        int brightness = 0;   // `Brightness` afterwards (it starts at 0)
        int fontSize = 30;    // `FontSize` afterwards (it starts at 30)
    };
    using enum StepDirection;
    // clang-format off
    const Case cases[] = {
        {"font size up by 1", WheelTarget::LabeledEditFontSize, u"30", Up, StepSource::Key, u"31"},
        {"font size stops at 72", WheelTarget::LabeledEditFontSize, u"72", Up, StepSource::Key, u"72"},
        {"font size down stops at 12", WheelTarget::LabeledEditFontSize, u"12", Down, StepSource::Key, u"12"},
        {"word spacing up by 5 to 20", WheelTarget::EditWordSpace, u"18", Up, StepSource::Key, u"20"},
        {"word spacing down by 5 to 0", WheelTarget::EditWordSpace, u"3", Down, StepSource::Key, u"0"},
        {"line spacing up by 10 to 100", WheelTarget::EditLineSpac, u"95", Up, StepSource::Key, u"100"},
        {"line spacing down by 10", WheelTarget::EditLineSpac, u"50", Down, StepSource::Key, u"40"},
        {"brightness up to 10", WheelTarget::LabeledEditBrightness, u"10", Up, StepSource::Key, u"10"},
        {"brightness down to -10", WheelTarget::LabeledEditBrightness, u"-9", Down, StepSource::Key, u"-10"},
        {"a box showing +3 is stepped as 3", WheelTarget::LabeledEditBrightness, u"+3", Up, StepSource::Key, u"4"},
        {"an unchanged number leaves the text as it is", WheelTarget::EditWordSpace, u"020", Up, StepSource::Key,
         u"020"},
        // The wheel carries two steps into the state as well.
        {"wheel up on the brightness sets Brightness", WheelTarget::LabeledEditBrightness, u"2", Up,
         StepSource::Wheel, u"3", 3},
        {"wheel down on the brightness does not", WheelTarget::LabeledEditBrightness, u"2", Down,
         StepSource::Wheel, u"1", 0},
        {"wheel down on the font size sets FontSize", WheelTarget::LabeledEditFontSize, u"24", Down,
         StepSource::Wheel, u"23", 0, 23},
        {"wheel up on the font size leaves it to the box", WheelTarget::LabeledEditFontSize, u"24", Up,
         StepSource::Wheel, u"25", 0, 30},
        {"the key leaves FontSize to the box", WheelTarget::LabeledEditFontSize, u"24", Down, StepSource::Key,
         u"23", 0, 30},
        // Only the four boxes can be stepped.
        {"a check box is no box", WheelTarget::CheckBoxContrast, u"", Up, StepSource::Key, u""},
        {"nothing entered yet", WheelTarget::None, u"", Down, StepSource::Wheel, u""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadingState state;
        state.FontSize = 30;
        PanelState panel;
        panel.setWheelTarget(c.target);
        // When targetStepFor gives no box, no text is set and only the status and the two state
        // fields are checked.
        const std::optional<TargetStep> step = targetStepFor(c.target);
        if (step)
            panel.setText(step->box, c.shown);
        // Every case here must succeed, including the targets that name no box.
        ASSERT_TRUE(stepTarget(state, panel, c.direction, c.source).ok());
        if (step)
            EXPECT_EQ(toUtf8(panel.text(step->box)), toUtf8(c.after));
        EXPECT_EQ(state.Brightness, c.brightness);
        EXPECT_EQ(state.FontSize, c.fontSize);
    }
}

TEST(BoxSteps, ABoxWithoutANumberCannotBeStepped)
{
    ReadingState state;
    PanelState panel;
    panel.setWheelTarget(WheelTarget::EditLineSpac);
    int handled = 0;
    panel.setText(PanelControl::EditLineSpac, u"");
    // The handler is set after the box is emptied, so it only counts writes made by the step; it
    // stays 0 because the failing step writes nothing.
    panel.setChangeHandler(PanelControl::EditLineSpac, [&] { ++handled; });
    const Status status = stepTarget(state, panel, StepDirection::Up, StepSource::Key);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(toUtf8(status.message()), "'' is not a valid integer value.");
    EXPECT_EQ(handled, 0);

    // The line spacing key fails the same way on the same empty box.
    const Status keyStatus = stepLineSpacing(panel, +10);
    ASSERT_FALSE(keyStatus.ok());
    EXPECT_EQ(toUtf8(keyStatus.message()), "'' is not a valid integer value.");
}

TEST(BoxSteps, SettingKeysKeepTheirOwnRanges)
{
    struct Case {
        const char* what;
        // Each press calls one brightness function; a press at a limit or onto the value already
        // in place writes nothing, while zeroBrightness and shiftBrightness rewrite a box whose
        // text differs from the value, as "00" becoming "0" or "9" becoming "10".
        void (*press)(ReadingState&, PanelState&);
        int brightness;     // before
        std::u16string box; // the brightness box before
        int brightnessAfter;
        std::u16string boxAfter;
        int handlerRuns; // a box written runs its handler
    };
    // clang-format off
    const Case cases[] = {
        {"ctrl+up steps", [](ReadingState& s, PanelState& p) { stepBrightness(s, p, +1); }, 3, u"3", 4, u"4", 1},
        {"ctrl+up at 10 does nothing", [](ReadingState& s, PanelState& p) { stepBrightness(s, p, +1); }, 10,
         u"10", 10, u"10", 0},
        {"ctrl+down at -10 does nothing", [](ReadingState& s, PanelState& p) { stepBrightness(s, p, -1); }, -10,
         u"-10", -10, u"-10", 0},
        {"ctrl+left at 0 leaves even an odd box alone",
         [](ReadingState& s, PanelState& p) { clearBrightness(s, p); }, 0, u"00", 0, u"00", 0},
        {"ctrl+right clears", [](ReadingState& s, PanelState& p) { clearBrightness(s, p); }, -3, u"-3", 0, u"0", 1},
        {"C sets the box to 0 when it shows anything else",
         [](ReadingState& s, PanelState& p) { zeroBrightness(s, p); }, 0, u"00", 0, u"0", 1},
        {"E at 10 still corrects the box", [](ReadingState& s, PanelState& p) { shiftBrightness(s, p, +1); }, 10,
         u"9", 10, u"10", 1},
        {"D steps down", [](ReadingState& s, PanelState& p) { shiftBrightness(s, p, -1); }, -9, u"-9", -10, u"-10",
         1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadingState state;
        PanelState panel;
        state.Brightness = c.brightness;
        panel.setText(PanelControl::LabeledEditBrightness, c.box);
        int runs = 0;
        // Set after the box's starting text, so only writes made by the press are counted.
        panel.setChangeHandler(PanelControl::LabeledEditBrightness, [&] { ++runs; });
        c.press(state, panel);
        EXPECT_EQ(state.Brightness, c.brightnessAfter);
        EXPECT_EQ(toUtf8(panel.text(PanelControl::LabeledEditBrightness)), toUtf8(c.boxAfter));
        EXPECT_EQ(runs, c.handlerRuns);
    }
}

TEST(BoxSteps, LineSpacingAndFontSizeKeys)
{
    struct Case {
        const char* what;
        // The step works on the box text alone; "070" plus 10 gives 70 again, so the text is left
        // as typed.
        std::u16string lineSpacing;
        int delta;
        std::u16string after;
    };
    // clang-format off
    const Case lineCases[] = {
        {"minus at 10 gives 20", u"10", -10, u"20"},
        {"minus at 50 gives 40", u"50", -10, u"40"},
        {"equals at 100 gives 70", u"100", +10, u"70"},
        {"equals at 65 gives 70", u"65", +10, u"70"},
        {"equals at 70 leaves it", u"070", +10, u"070"},
    };
    // clang-format on
    for (const Case& c : lineCases) {
        SCOPED_TRACE(c.what);
        PanelState panel;
        panel.setText(PanelControl::EditLineSpac, c.lineSpacing);
        ASSERT_TRUE(stepLineSpacing(panel, c.delta).ok());
        EXPECT_EQ(toUtf8(panel.text(PanelControl::EditLineSpac)), toUtf8(c.after));
    }

    struct SizeCase {
        const char* what;
        // The font size keys move by 2 onto an even size: 21 down gives 20, 49 up gives 50, and 12
        // up gives 14.
        int fontSize;
        int delta;
        int after;
    };
    // clang-format off
    const SizeCase sizeCases[] = {
        {"[ at 21 gives 20", 21, -2, 20},
        {"[ at 30 gives 28", 30, -2, 28},
        {"] at 49 gives 50", 49, +2, 50},
        {"] at 12 gives 14", 12, +2, 14},
    };
    // clang-format on
    for (const SizeCase& c : sizeCases) {
        SCOPED_TRACE(c.what);
        ReadingState state;
        PanelState panel;
        state.FontSize = c.fontSize;
        stepFontSize(state, panel, c.delta);
        EXPECT_EQ(state.FontSize, c.after);
        // The new size is also written to the font size box as plain decimal.
        EXPECT_EQ(toUtf8(panel.text(PanelControl::LabeledEditFontSize)), std::to_string(c.after));
    }
}

} // namespace
} // namespace wenlark
