/*
 * Keeps one slot per panel control, indexed by the enum, holding its text, number, check mark and
 * change handler. A setter tells the display hook and then runs the handler only when the stored
 * value really changes. Engine checks all go through checkEngine, which keeps exactly one engine
 * marked.
 */
#include "settings/PanelState.h"

#include "document/CharacterSets.h"

namespace wenlark {
namespace {

bool isEngine(PanelControl control)
{
    return control == PanelControl::FontEngine1 || control == PanelControl::FontEngine2 ||
           control == PanelControl::FontEngine3;
}

} // namespace

PanelState::PanelState()
{
    // These values go straight into the slots, so neither the hook nor a handler runs. Marking
    // Engine1 makes checkedEngine's fallback agree with the marks.
    slot(PanelControl::FileListBox1).text = std::u16string(DefaultFileMask);
    slot(PanelControl::FontEngine1).checked = true;
}

void PanelState::setChangeHandler(PanelControl control, ChangeHandler handler)
{
    slot(control).handler = std::move(handler);
}

void PanelState::changed(PanelControl control)
{
    // The hook runs first, so a widget shows the value before the handler runs and perhaps changes
    // other values.
    if (m_displayUpdate)
        m_displayUpdate(control);
    // Copied, so a handler may replace handlers while it runs.
    if (ChangeHandler handler = slot(control).handler)
        handler();
}

void PanelState::setText(PanelControl control, const std::u16string& text)
{
    // The comparison is on text, so replacing "50" with "050" runs the handler.
    if (slot(control).text == text)
        return;
    slot(control).text = text;
    changed(control);
}

void PanelState::setNumber(PanelControl control, int number)
{
    if (slot(control).number == number)
        return;
    slot(control).number = number;
    changed(control);
}

void PanelState::setChecked(PanelControl control, bool checked)
{
    // Unchecking is ignored, so the last mark cannot be removed this way.
    if (isEngine(control)) {
        if (checked)
            checkEngine(control == PanelControl::FontEngine1 ? 1 : control == PanelControl::FontEngine2 ? 2 : 3);
        return;
    }
    if (slot(control).checked == checked)
        return;
    slot(control).checked = checked;
    changed(control);
}

int PanelState::checkedEngine() const
{
    if (isChecked(PanelControl::FontEngine2))
        return 2;
    if (isChecked(PanelControl::FontEngine3))
        return 3;
    return 1;
}

void PanelState::checkEngine(int engine)
{
    // Any value other than 2 or 3 selects engine 1.
    const PanelControl chosen = engine == 2   ? PanelControl::FontEngine2
                                : engine == 3 ? PanelControl::FontEngine3
                                              : PanelControl::FontEngine1;
    if (slot(chosen).checked)
        return;
    for (PanelControl other : {PanelControl::FontEngine1, PanelControl::FontEngine2, PanelControl::FontEngine3}) {
        const bool wasChecked = slot(other).checked;
        slot(other).checked = other == chosen;
        // An engine losing its mark is shown again without running its handler. The chosen engine
        // reaches the hook and its handler through changed().
        if (wasChecked && m_displayUpdate)
            m_displayUpdate(other);
    }
    changed(chosen);
}

} // namespace wenlark
