/*
 * Limits the text colour to the sixteen standard colours a font dialog offers, and carries a font
 * choice from the dialog into the reading state, the panel and the line layout.
 */
#include "style/FontChoice.h"

#include <algorithm>
#include <string>

#include "base/Utf.h"
#include "layout/PageGeometry.h"
#include "settings/SettingKeys.h"
#include "settings/StyleKeys.h"
#include "style/BackgroundBrightness.h"

namespace wenlark {
// clang-format off
const std::array<NamedColour, 16> kStandardColours = {{
    {"black", {0, 0, 0}},         {"maroon", {128, 0, 0}},    {"green", {0, 128, 0}},    {"olive", {128, 128, 0}},
    {"navy", {0, 0, 128}},        {"purple", {128, 0, 128}},  {"teal", {0, 128, 128}},   {"gray", {128, 128, 128}},
    {"silver", {192, 192, 192}},  {"red", {255, 0, 0}},       {"lime", {0, 255, 0}},     {"yellow", {255, 255, 0}},
    {"blue", {0, 0, 255}},        {"fuchsia", {255, 0, 255}}, {"aqua", {0, 255, 255}},   {"white", {255, 255, 255}},
}};
// clang-format on

bool isStandardColour(Rgb colour)
{
    // An exact match of all three components is required.
    return std::any_of(kStandardColours.begin(), kStandardColours.end(),
                       [colour](const NamedColour& named) { return named.colour == colour; });
}

Status chooseReadingFont(ReadingState& state, PanelState& panel, DocumentHost& host, TextMeasurer& measurer,
                         FontDialogMemory& memory, const FontDialogRunner& runDialog)
{
    // A text colour outside the sixteen, such as one shifted by adaptTextColour, is not offered;
    // the dialog starts from the remembered colour instead.
    FontDialogChoice initial{state.FontName, state.FontSize, memory.colour};
    if (isStandardColour(state.TextColour))
        initial.colour = state.TextColour;
    panel.setText(PanelControl::EditLineSpac, decimalText(state.LineSpacing));

    // Cancelled or not, the dialog's font is taken.
    const FontDialogChoice chosen = runDialog(initial);
    memory.colour = chosen.colour;
    // The dialog's colour is always remembered but becomes the text colour only when it is
    // standard.
    if (isStandardColour(chosen.colour))
        state.TextColour = chosen.colour;
    state.FontName = chosen.face;
    panel.setText(PanelControl::ButtonFont, state.FontName);
    state.FontSize = clampTo(chosen.size, kFontSizeInUse.lowest, kFontSizeInUse.highest);
    panel.setText(PanelControl::LabeledEditFontSize, decimalText(state.FontSize));

    // The font is measured first because the line pitch is derived from the CharHeight this
    // measurement sets.
    measureReadingFont(state, measurer);
    state.LinePitch = linePitch(state.LineSpacing, state.CharHeight);
    host.repaint();
    return Status::success();
}

} // namespace wenlark
