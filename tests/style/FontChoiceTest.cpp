#include <gtest/gtest.h>

#include "base/Utf.h"
#include "document/RecordingHost.h"
#include "layout/RecordingCanvas.h"
#include "settings/PanelState.h"
#include "settings/StyleKeys.h"
#include "style/FontChoice.h"
#include "style/PanelControls.h"

namespace wenlark {
namespace {

using test::RecordingHost;

struct FontChoiceFixture : ::testing::Test {
    ReadingState state;
    PanelState panel;
    RecordingHost host;
    test::RecordingCanvas measurer;
    FontDialogMemory memory;
    FontDialogChoice shown; // what the dialog was opened with

    FontChoiceFixture()
    {
        state.FontName = u"楷体";
        state.FontSize = 24;
        state.LineSpacing = 50;
        panel.setText(PanelControl::LabeledEditFontSize, u"24");
        panel.setText(PanelControl::EditLineSpac, u"30"); // not yet the live value
    }

    // The dialog returns `answer`; a cancelled one is a dialog that answers what it was shown.
    void choose(std::optional<FontDialogChoice> answer)
    {
        const Status status =
            chooseReadingFont(state, panel, host, measurer, memory, [&](const FontDialogChoice& initial) {
                shown = initial;
                return answer.value_or(initial);
            });
        ASSERT_TRUE(status.ok());
    }
};

TEST_F(FontChoiceFixture, TheDialogsFontBecomesTheReadingFontWithItsSizeHeld)
{
    struct Case {
        int chosenSize;
        int expectedSize;
    };
    // The dialog does not limit the size; the reader holds it to 12..72.
    const Case cases[] = {{96, 72}, {9, 12}, {30, 30}, {72, 72}, {12, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosenSize);
        choose(FontDialogChoice{u"黑体", c.chosenSize, {0, 0, 128}});
        EXPECT_EQ(state.FontName, u"黑体");
        EXPECT_EQ(panel.text(PanelControl::ButtonFont), u"黑体"); // the button's hint
        EXPECT_EQ(state.FontSize, c.expectedSize);
        EXPECT_EQ(panel.text(PanelControl::LabeledEditFontSize), decimalText(c.expectedSize));
        EXPECT_EQ(state.TextColour, (Rgb{0, 0, 128}));
        EXPECT_EQ(measurer.font.face, u"黑体");
        EXPECT_EQ(measurer.font.pointSize, c.expectedSize);
        EXPECT_EQ(state.CharHeight, measurer.lineHeight);
        EXPECT_EQ(state.LinePitch, 150 * measurer.lineHeight / 100);
        ASSERT_FALSE(host.calls.empty());
        EXPECT_EQ(host.calls.back(), "repaint");
    }
}

TEST_F(FontChoiceFixture, TheDialogOpensOnTheReadingFontAndWritesTheLineSpacingBox)
{
    state.TextColour = {255, 0, 0};
    choose(std::nullopt);
    EXPECT_EQ(shown.face, u"楷体");
    EXPECT_EQ(shown.size, 24);
    EXPECT_EQ(shown.colour, (Rgb{255, 0, 0})); // a standard colour is put into the dialog
    EXPECT_EQ(panel.text(PanelControl::EditLineSpac), u"50");
}

TEST_F(FontChoiceFixture, ACancelAfterAnAdaptedColourGivesTheDialogsColour)
{
    // The background adapted the colour to one that is not in the list: the
    // dialog keeps its own colour, white the first time, and even a cancel takes it.
    state.TextColour = {192, 190, 10};
    choose(std::nullopt);
    EXPECT_EQ(shown.colour, (Rgb{255, 255, 255}));
    EXPECT_EQ(state.TextColour, (Rgb{255, 255, 255}));

    // The next time it opens on the colour it had when it closed.
    choose(FontDialogChoice{u"楷体", 24, {0, 128, 0}});
    state.TextColour = {1, 2, 3};
    choose(std::nullopt);
    EXPECT_EQ(shown.colour, (Rgb{0, 128, 0}));
    EXPECT_EQ(state.TextColour, (Rgb{0, 128, 0}));
}

// The engine buttons and the soft light, without the other controls' handlers.
const std::initializer_list<PanelControl> kRenderChoices = {PanelControl::FontEngine1, PanelControl::FontEngine2,
                                                            PanelControl::FontEngine3, PanelControl::CheckBoxContrast};

TEST(RenderChoices, RepaintOnlyWhenThePointerRestsOnTheClickedChoice)
{
    struct Case {
        const char* what;
        WheelTarget target;
        PanelControl clicked;
        bool repaints;
    };
    const Case cases[] = {
        {"engine under the pointer", WheelTarget::FontEngine3, PanelControl::FontEngine3, true},
        // A key or a loaded slot selects an engine with the pointer elsewhere.
        {"engine selected elsewhere", WheelTarget::EditLineSpac, PanelControl::FontEngine3, false},
        {"another engine under the pointer", WheelTarget::FontEngine2, PanelControl::FontEngine3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadingState state;
        PanelState panel;
        RecordingHost host;
        installPanelHandlers(state, panel, host, {.localHour = [] { return 12; }}, kRenderChoices);
        panel.setWheelTarget(c.target);
        panel.setChecked(c.clicked, true);
        EXPECT_EQ(host.calls.size(), c.repaints ? 1u : 0u);
    }
}

TEST(RenderChoices, SoftLightRebuildsTheBackgroundOnlyUnderThePointer)
{
    ReadingState state;
    PanelState panel;
    RecordingHost host;
    std::vector<std::u16string> errors;
    installPanelHandlers(state, panel, host,
                         {.localHour = [] { return 12; },
                          .showError = [&errors](const std::u16string& message) { errors.push_back(message); }},
                         kRenderChoices);
    panel.setWheelTarget(WheelTarget::Form1);
    panel.setChecked(PanelControl::CheckBoxContrast, true);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(host.calls.empty());

    // Under the pointer the background is prepared: with no program folder
    // here, that ends in the missing-picture message.
    panel.setWheelTarget(WheelTarget::CheckBoxContrast);
    panel.setChecked(PanelControl::CheckBoxContrast, false);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(u" 不存在!"), std::u16string::npos);
}

TEST(StandardColours, AreTheSixteenOfTheDialogInOrder)
{
    EXPECT_EQ(kStandardColours.front().colour, (Rgb{0, 0, 0}));
    EXPECT_EQ(kStandardColours[8].colour, (Rgb{192, 192, 192}));
    EXPECT_EQ(kStandardColours.back().colour, (Rgb{255, 255, 255}));
    EXPECT_TRUE(isStandardColour({128, 128, 0}));
    EXPECT_FALSE(isStandardColour({128, 128, 1}));
    EXPECT_FALSE(isStandardColour({64, 64, 64}));
}

} // namespace
} // namespace wenlark
