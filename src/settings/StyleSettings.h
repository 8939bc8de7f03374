#pragma once

#include <string>

#include "base/Status.h"
#include "document/ReadingState.h"
#include "settings/PanelState.h"
#include "settings/SettingKeys.h"
#include "settings/WriteSequence.h"

namespace wenlark {

// How a style setting's value reaches its panel control, and where saving takes it from.
enum class PanelShows {
    Text,                     // the control's text
    Checked,                  // the control's check mark
    Number,                   // the control's number: a slider position or a radio item
    Engine,                   // which of FontEngine1..3 is checked
    DecimalText,              // the number as decimal text, always set
    DecimalTextWhenDifferent, // set only when the text does not already read as the number ("+3", "03")
};

// A live style setting: its declaration, the panel control that shows it and
// the reading-state field that holds it, if any. Saving takes the field's
// value where there is one, else the control's.
struct StyleSettingRow {
    const Setting* setting;
    PanelControl control;
    PanelShows shows;
    int ReadingState::*stateNumber = nullptr;
    std::u16string ReadingState::*stateText = nullptr;
};

// In the order they are loaded and saved: the change handlers run in this order.
// clang-format off
inline constexpr StyleSettingRow kStyleSettings[] = {
    {.setting = &kFontName, .control = PanelControl::ButtonFont, .shows = PanelShows::Text,
     .stateText = &ReadingState::FontName},
    {.setting = &kFontSize, .control = PanelControl::LabeledEditFontSize, .shows = PanelShows::DecimalText,
     .stateNumber = &ReadingState::FontSize},
    // The engine's control is the first of its three radio buttons.
    {.setting = &kFontEngine, .control = PanelControl::FontEngine1, .shows = PanelShows::Engine},
    {.setting = &kLowContrast, .control = PanelControl::CheckBoxContrast, .shows = PanelShows::Checked},
    {.setting = &kSideSpacing, .control = PanelControl::RadioGroupSideSpace, .shows = PanelShows::Number},
    {.setting = &kPageSpace, .control = PanelControl::TrackBarSpace, .shows = PanelShows::Number},
    {.setting = &kTopSpace, .control = PanelControl::ChkBoxTopSpace, .shows = PanelShows::Checked},
    {.setting = &kWordSpacing, .control = PanelControl::EditWordSpace, .shows = PanelShows::DecimalText,
     .stateNumber = &ReadingState::WordSpacing},
    {.setting = &kLineSpacing, .control = PanelControl::EditLineSpac, .shows = PanelShows::DecimalText,
     .stateNumber = &ReadingState::LineSpacing},
    {.setting = &kPageNumberShown, .control = PanelControl::ChkPageNumbShow, .shows = PanelShows::Checked},
    {.setting = &kAutoLabels, .control = PanelControl::CheckBoxAutoLab, .shows = PanelShows::Checked},
    {.setting = &kBrightness, .control = PanelControl::LabeledEditBrightness,
     .shows = PanelShows::DecimalTextWhenDifferent, .stateNumber = &ReadingState::Brightness},
};
// clang-format on

// Loads one slot's live settings into the state and the panel, row by row;
// a control's change handler runs when its shown value changes.
void loadStyleSettings(ReadingState& state, PanelState& panel, int slot);

// Adds one slot's live settings to a batch of writes.
void addStyleSettings(const ReadingState& state, const PanelState& panel, int slot, WriteSequence& write);

} // namespace wenlark
