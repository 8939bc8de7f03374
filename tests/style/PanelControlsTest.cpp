/*
 * Checks the panel's control table and the handlers that installPanelHandlers wires between a
 * PanelState, a ReadingState and a host. The first two tests read the table alone: each row of
 * panelControls() needs a non-empty name of its own, and chosen controls must map to the expected
 * name, wheel target and setting. The last two install handlers with a fixed hour and an error
 * collector, change one control, then compare the host's recorded calls and the errors gathered.
 * The wheel target is set before each change because some handlers act only while the pointer is
 * over their control.
 */
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Utf.h"
#include "document/RecordingHost.h"
#include "settings/SettingKeys.h"
#include "style/PanelControls.h"

namespace wenlark {
namespace {

TEST(PanelControls, EveryControlHasANameOfItsOwn)
{
    // insert(...).second is false for a name already seen, so a duplicate fails at the row that
    // repeats it and the streamed text names it.
    std::set<std::u16string_view> names;
    for (const PanelControlRow& row : panelControls()) {
        const std::u16string_view name = panelControlName(row.control);
        // The control is cast to int so a row with an empty name is reported by its number.
        EXPECT_FALSE(name.empty()) << static_cast<int>(row.control);
        EXPECT_TRUE(names.insert(name).second) << toUtf8(name);
    }
    // With every name unique, the set's size equals the number of rows, so this catches a table
    // whose row count differs from kPanelControlCount.
    EXPECT_EQ(names.size(), kPanelControlCount);
}

TEST(PanelControls, NamesAndTargetsAreTheOnesThePointerAndTheTestsUse)
{
    // setting is nullptr for controls that panelControlSetting ties to no setting, such as a
    // label; target is WheelTarget::None for controls with no wheel target.
    struct Case {
        PanelControl control;
        const char16_t* name;
        WheelTarget target;
        const Setting* setting;
    };
    // clang-format off
    const Case cases[] = {
        {PanelControl::FileListBox1, u"FileListBox1", WheelTarget::FileListBox1, &kFileMask},
        {PanelControl::ButtonFont, u"ButtonFont", WheelTarget::None, &kFontName},
        {PanelControl::EditLineSpac, u"EditLineSpac", WheelTarget::EditLineSpac, &kLineSpacing},
        {PanelControl::LabeledEditBrightness, u"LabeledEditBrightness", WheelTarget::LabeledEditBrightness,
         &kBrightness},
        // Two check boxes name targets spelt otherwise.
        {PanelControl::ChkBoxTopSpace, u"ChkBoxTopSpace", WheelTarget::ChkBoxHalfPage, &kTopSpace},
        {PanelControl::ChkPageNumbShow, u"ChkPageNumbShow", WheelTarget::ChkPageNubShow, &kPageNumberShown},
        // Every engine button shows the one engine setting.
        {PanelControl::FontEngine3, u"FontEngine3", WheelTarget::FontEngine3, &kFontEngine},
        {PanelControl::TrackBarSpace, u"TrackBarSpace", WheelTarget::TrackBarSpace, &kPageSpace},
        {PanelControl::RadioGroupSideSpace, u"RadioGroupSideSpace", WheelTarget::None, &kSideSpacing},
        {PanelControl::LabeledEditFontSizeLabel, u"LabeledEditFontSizeLabel", WheelTarget::None, nullptr},
        {PanelControl::FileListBox2, u"FileListBox2", WheelTarget::FileListBox2, nullptr},
        {PanelControl::BitBtn1, u"BitBtn1", WheelTarget::BitBtn1, nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.name));
        EXPECT_EQ(panelControlName(c.control), c.name);
        EXPECT_EQ(panelControl(c.control).target, c.target);
        // Pointers are compared, so the setting must be that very object, not an equal copy.
        EXPECT_EQ(panelControlSetting(c.control), c.setting);
    }
}

// What each control's change runs, once the table's handlers are installed
// as the window installs them.
TEST(PanelControls, EachChangeRunsItsControlsHandler)
{
    struct Case {
        const char* what;
        std::function<void(PanelState&)> change;
        std::vector<std::string> calls;
        // Cases that leave this at Form1 change their control with the pointer elsewhere; the two
        // engine cases differ only in this field and in their expected calls.
        WheelTarget pointerOn = WheelTarget::Form1;
    };
    const Case cases[] = {
        {"the margin slider", [](PanelState& p) { p.setNumber(PanelControl::TrackBarSpace, 80); }, {"repaint"}},
        {"the margin choice", [](PanelState& p) { p.setNumber(PanelControl::RadioGroupSideSpace, 1); }, {"repaint"}},
        {"the top space", [](PanelState& p) { p.setChecked(PanelControl::ChkBoxTopSpace, true); }, {"repaint"}},
        {"the page-number line", [](PanelState& p) { p.setChecked(PanelControl::ChkPageNumbShow, true); }, {"repaint"}},
        {"the automatic bookmarks", [](PanelState& p) { p.setChecked(PanelControl::CheckBoxAutoLab, true); }, {"bar"}},
        {"the line spacing box", [](PanelState& p) { p.setText(PanelControl::EditLineSpac, u"70"); }, {"repaint"}},
        {"the word spacing box", [](PanelState& p) { p.setText(PanelControl::EditWordSpace, u"7"); }, {"repaint"}},
        {"the font size box", [](PanelState& p) { p.setText(PanelControl::LabeledEditFontSize, u"30"); }, {"repaint"}},
        // The engines and the soft light act only under the pointer.
        {"an engine chosen by a key", [](PanelState& p) { p.setChecked(PanelControl::FontEngine2, true); }, {}},
        {"an engine clicked",
         [](PanelState& p) { p.setChecked(PanelControl::FontEngine2, true); },
         {"repaint"},
         WheelTarget::FontEngine2},
        {"the soft light set by a slot", [](PanelState& p) { p.setChecked(PanelControl::CheckBoxContrast, true); }, {}},
        // The book list's mask and the font face show a value and run nothing.
        {"the book list's mask", [](PanelState& p) { p.setText(PanelControl::FileListBox1, u"*.txt"); }, {}},
        {"the font face", [](PanelState& p) { p.setText(PanelControl::ButtonFont, u"宋体"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadingState state;
        // Starting at 50 and 5 means the 70 and 7 typed in the cases differ from what the state
        // already holds.
        state.LineSpacing = 50;
        state.WordSpacing = 5;
        PanelState panel;
        test::RecordingHost host;
        std::vector<std::u16string> errors;
        // localHour returns a fixed 12 so any handler that reads the hour behaves the same on
        // every run; showError gathers messages instead of showing them.
        installPanelHandlers(state, panel, host,
                             {.localHour = [] { return 12; },
                              .showError = [&errors](const std::u16string& message) { errors.push_back(message); }});
        panel.setWheelTarget(c.pointerOn);
        c.change(panel);
        // host.calls lists, in order, what the handlers asked of the host; an expected empty list
        // means the change ran nothing.
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_TRUE(errors.empty());
    }
}

TEST(PanelControls, AHandlersFailureIsReportedAndTheValueKept)
{
    ReadingState state;
    state.LineSpacing = 50;
    PanelState panel;
    test::RecordingHost host;
    std::vector<std::u16string> errors;
    installPanelHandlers(state, panel, host,
                         {.localHour = nullptr,
                          .showError = [&errors](const std::u16string& message) { errors.push_back(message); }});
    // "x" does not parse as an integer, so the handler reports through showError, leaves
    // LineSpacing at 50 and asks the host for nothing.
    panel.setText(PanelControl::EditLineSpac, u"x");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], u"'x' is not a valid integer value.");
    EXPECT_EQ(state.LineSpacing, 50);
    EXPECT_TRUE(host.calls.empty());
}

} // namespace
} // namespace wenlark
