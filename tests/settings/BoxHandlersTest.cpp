/*
 * Checks how typed font sizes are normalised and how the three settings boxes react once
 * installPanelHandlers wires them to a ReadingState and a host. Writing a box's text runs its
 * handler, which writes the normalised number back to the box, stores it in the state and asks the
 * host for a repaint. An emptied box instead reports through showError and leaves the state as it
 * was.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Utf.h"
#include "document/RecordingHost.h"
#include "settings/BoxHandlers.h"
#include "style/PanelControls.h"

namespace wenlark {
namespace {

TEST(BoxHandlers, TypedFontSizesAreNormalised)
{
    struct Case {
        int typed;
        int size;
    };
    // Every result lies between 12 and 72; 524 loses its middle digit to give 54, already in
    // range.
    const Case cases[] = {
        {8, 12},               // a single digit becomes 12 at once
        {245, 25},             // from three digits the middle one is dropped
        {524, 54}, {1234, 72}, // 124, held to 72
        {75, 70},              // 73..79 lose their last digit
        {85, 72},              // 80, held to 72
        {100, 12},             // 10, held to 12
        {72, 72},  {-5, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalisedFontSize(c.typed), c.size) << c.typed;
}

// The three boxes wired to their handlers, as the window wires them.
struct Boxes {
    ReadingState state;
    PanelState panel;
    test::RecordingHost host;
    std::vector<std::u16string> errors;

    Boxes()
    {
        state.LineSpacing = 50;
        state.WordSpacing = 5;
        installPanelHandlers(
            state, panel, host,
            {.localHour = nullptr, .showError = [this](const std::u16string& message) { errors.push_back(message); }},
            {PanelControl::LabeledEditFontSize, PanelControl::EditLineSpac, PanelControl::EditWordSpace});
    }
    // Counts the "repaint" entries among the host's recorded calls.
    int repaints() const { return static_cast<int>(std::count(host.calls.begin(), host.calls.end(), "repaint")); }
};

TEST(BoxHandlers, BoxesNormaliseWhatIsTypedAndRepaintOnce)
{
    struct Case {
        const char* what;
        PanelControl box;
        std::u16string typed;
        std::u16string shown;
        int lineSpacing = 50;
        int wordSpacing = 5;
        int repaints = 1;
    };
    // clang-format off
    const Case cases[] = {
        {"a font size shown as typed repaints", PanelControl::LabeledEditFontSize, u"24", u"24"},
        {"245 becomes 25", PanelControl::LabeledEditFontSize, u"245", u"25"},
        {"8 becomes 12", PanelControl::LabeledEditFontSize, u"8", u"12"},
        {"line spacing 150 is held to 100", PanelControl::EditLineSpac, u"150", u"100", 100},
        {"007 is 7", PanelControl::EditLineSpac, u"007", u"7", 7},
        {"the live value again changes nothing", PanelControl::EditLineSpac, u"050", u"050", 50, 5, 0},
        {"word spacing 30 is held to 20", PanelControl::EditWordSpace, u"30", u"20", 50, 20},
        {"word spacing 0", PanelControl::EditWordSpace, u"0", u"0", 50, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Boxes per case keeps each repaint count separate; "050" parses to the live 50,
        // so nothing is stored or repainted and the box keeps its text.
        Boxes boxes;
        boxes.panel.setText(c.box, c.typed);
        EXPECT_EQ(toUtf8(boxes.panel.text(c.box)), toUtf8(c.shown));
        EXPECT_EQ(boxes.state.LineSpacing, c.lineSpacing);
        EXPECT_EQ(boxes.state.WordSpacing, c.wordSpacing);
        EXPECT_EQ(boxes.repaints(), c.repaints);
        EXPECT_TRUE(boxes.errors.empty());
    }
}

TEST(BoxHandlers, AnEmptiedBoxReportsAndKeepsTheValue)
{
    for (PanelControl box :
         {PanelControl::LabeledEditFontSize, PanelControl::EditLineSpac, PanelControl::EditWordSpace}) {
        Boxes boxes;
        boxes.panel.setText(box, box == PanelControl::EditWordSpace ? u"5" : u"50");
        // The valid value written just before is dropped from the record, so only the emptying is
        // counted.
        boxes.host.calls.clear();
        boxes.panel.setText(box, u""); // emptied with Backspace
        ASSERT_EQ(boxes.errors.size(), 1u);
        EXPECT_EQ(toUtf8(boxes.errors[0]), "'' is not a valid integer value.");
        EXPECT_EQ(boxes.state.LineSpacing, 50);
        EXPECT_EQ(boxes.state.WordSpacing, 5);
        EXPECT_EQ(boxes.repaints(), 0);
    }
}

} // namespace
} // namespace wenlark
