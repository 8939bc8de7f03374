/*
 * Tests the panel model, in which each control holds shown text, a number or a checked state and
 * can carry one change handler. Setters run that handler only when what the control shows actually
 * changes. Each test records handler runs in a vector and compares their order at the end. The
 * cases cover a handler that writes back to its own control and the three font engine controls,
 * which act as one radio group.
 */
#include <gtest/gtest.h>

#include "settings/PanelState.h"

namespace wenlark {
namespace {

TEST(PanelState, HandlersRunOnlyWhenTheShownValueChanges)
{
    PanelState panel;
    std::vector<std::string> ran;
    // Each handler appends its own tag, so the vector records both which handlers ran and in what
    // order.
    panel.setChangeHandler(PanelControl::LabeledEditFontSize, [&] { ran.push_back("size"); });
    panel.setChangeHandler(PanelControl::TrackBarSpace, [&] { ran.push_back("space"); });
    panel.setChangeHandler(PanelControl::ChkBoxTopSpace, [&] { ran.push_back("top"); });

    panel.setText(PanelControl::LabeledEditFontSize, u"24");
    panel.setText(PanelControl::LabeledEditFontSize, u"24"); // same text: nothing runs
    panel.setNumber(PanelControl::TrackBarSpace, 0);         // already 0
    panel.setNumber(PanelControl::TrackBarSpace, 50);
    panel.setChecked(PanelControl::ChkBoxTopSpace, false); // already unchecked
    panel.setChecked(PanelControl::ChkBoxTopSpace, true);
    // Only three of the six setter calls alter a value, so exactly one tag per control is
    // expected.
    EXPECT_EQ(ran, (std::vector<std::string>{"size", "space", "top"}));
}

TEST(PanelState, AHandlerThatNormalisesItsTextRunsOnceMore)
{
    // A box's handler writes back the clamped value, which runs the handler again, once.
    PanelState panel;
    int runs = 0;
    panel.setChangeHandler(PanelControl::EditWordSpace, [&] {
        ++runs;
        if (panel.text(PanelControl::EditWordSpace) == u"99")
            panel.setText(PanelControl::EditWordSpace, u"20");
    });
    panel.setText(PanelControl::EditWordSpace, u"99");
    // The first run sees "99" and writes "20", which runs the handler again; the second run sees
    // "20" and writes nothing, so the chain stops at two.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(panel.text(PanelControl::EditWordSpace), u"20");
}

TEST(PanelState, EnginesAreRadioButtons)
{
    PanelState panel;
    std::vector<int> ran;
    panel.setChangeHandler(PanelControl::FontEngine1, [&] { ran.push_back(1); });
    panel.setChangeHandler(PanelControl::FontEngine2, [&] { ran.push_back(2); });
    panel.setChangeHandler(PanelControl::FontEngine3, [&] { ran.push_back(3); });

    // With no engine set yet, engine 1 is the one checked.
    EXPECT_EQ(panel.checkedEngine(), 1);
    panel.checkEngine(3);
    panel.checkEngine(3);
    panel.setChecked(PanelControl::FontEngine2, true);
    panel.setChecked(PanelControl::FontEngine2, false); // a radio button is not unchecked by itself
    EXPECT_EQ(panel.checkedEngine(), 2);
    EXPECT_FALSE(panel.isChecked(PanelControl::FontEngine3));
    // Only the first checkEngine(3) and the checking of engine 2 change anything, so only those
    // handlers run; the engine unchecked by the group change does not run its handler.
    EXPECT_EQ(ran, (std::vector<int>{3, 2}));
}

} // namespace
} // namespace wenlark
