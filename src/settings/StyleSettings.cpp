/*
 * Loads and saves one style slot by walking kStyleSettings, so each row's setting, control and
 * optional state field decide how its value moves. Loading reads the file, stores the value in the
 * row's ReadingState field if it names one, then sets the control. Saving takes the field when
 * present, else the control, and appends an edit to the caller's WriteSequence. A compile-time
 * check keeps each row matched to these paths.
 */
#include "settings/StyleSettings.h"

#include <limits>

#include "base/Utf.h"
#include "settings/WriteSequence.h"

namespace wenlark {
namespace {

// A text control holds Text, a check mark holds a Flag, and every other kind holds an Integer.
constexpr SettingType fileTypeShownAs(PanelShows shows)
{
    switch (shows) {
    case PanelShows::Text: return SettingType::Text;
    case PanelShows::Checked: return SettingType::Flag;
    default: return SettingType::Integer;
    }
}

// A row whose control cannot show its setting's type, or a number shown as
// text with no state field to save from, would fail silently at run time.
constexpr bool rowsAreConsistent()
{
    for (const StyleSettingRow& row : kStyleSettings) {
        // Each row must be style-scoped and typed as its control shows it, so the switches in
        // loadRow and saveRow read and write the right type.
        if (row.setting->scope != KeyScope::Style || row.setting->type != fileTypeShownAs(row.shows))
            return false;
        const bool numberAsText =
            row.shows == PanelShows::DecimalText || row.shows == PanelShows::DecimalTextWhenDifferent;
        if (numberAsText && !row.stateNumber)
            return false;
        // Only a text row may name a text field, because loadRow and saveRow use stateText only in
        // their Text branches.
        if (row.stateText && row.shows != PanelShows::Text)
            return false;
    }
    return true;
}
static_assert(rowsAreConsistent());

// Compared as numbers: a box showing "+3" or "03" already shows 3; text that
// is no number falls back to a value other than the one compared with.
bool showsNumber(const std::u16string& text, int value)
{
    // The fallback always differs from the value: for 3, unreadable text parses as 2 and compares
    // unequal; at INT_MIN it uses INT_MIN + 1 so the subtraction cannot underflow.
    const int unreadable = value == std::numeric_limits<int>::min() ? value + 1 : value - 1;
    return parseIniInteger(text, unreadable) == value;
}

void loadRow(const StyleSettingRow& row, int slot, ReadingState& state, PanelState& panel)
{
    const IniFile& ini = state.Settings;
    const Setting& setting = *row.setting;
    switch (row.shows) {
    case PanelShows::Text: {
        const std::u16string text = readText(ini, setting, slot);
        if (row.stateText)
            state.*row.stateText = text;
        panel.setText(row.control, text);
        return;
    }
    case PanelShows::Checked: panel.setChecked(row.control, readFlag(ini, setting, slot)); return;
    default: break;
    }

    const int value = readNumber(ini, setting, slot);
    if (row.stateNumber)
        state.*row.stateNumber = value;
    switch (row.shows) {
    case PanelShows::Number: panel.setNumber(row.control, value); break;
    case PanelShows::Engine: panel.checkEngine(value); break;
    case PanelShows::DecimalText: panel.setText(row.control, decimalText(value)); break;
    case PanelShows::DecimalTextWhenDifferent:
        // Text such as +3 or 03 stays as typed when it already reads as the value; any other text
        // is replaced with the plain decimal form.
        if (!showsNumber(panel.text(row.control), value))
            panel.setText(row.control, decimalText(value));
        break;
    default: break;
    }
}

void saveRow(const StyleSettingRow& row, int slot, const ReadingState& state, const PanelState& panel,
             WriteSequence& write)
{
    const Setting& setting = *row.setting;
    switch (row.shows) {
    case PanelShows::Text:
        write.text(setting, row.stateText ? state.*row.stateText : panel.text(row.control), slot);
        break;
    case PanelShows::Checked: write.flag(setting, panel.isChecked(row.control), slot); break;
    case PanelShows::Engine: write.number(setting, panel.checkedEngine(), slot); break;
    case PanelShows::Number:
    case PanelShows::DecimalText:
    case PanelShows::DecimalTextWhenDifferent:
        write.number(setting, row.stateNumber ? state.*row.stateNumber : panel.number(row.control), slot);
        break;
    }
}

} // namespace

void loadStyleSettings(ReadingState& state, PanelState& panel, int slot)
{
    for (const StyleSettingRow& row : kStyleSettings)
        loadRow(row, slot, state, panel);
}

void addStyleSettings(const ReadingState& state, const PanelState& panel, int slot, WriteSequence& write)
{
    for (const StyleSettingRow& row : kStyleSettings)
        saveRow(row, slot, state, panel, write);
}

} // namespace wenlark
