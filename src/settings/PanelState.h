#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "settings/PanelControl.h"
#include "settings/WheelTarget.h"

namespace wenlark {

// The live values that the settings panel shows, kept without Qt so that the
// settings code and the tests can drive them. Setting a value runs the
// control's change handler only when the shown value really changes, exactly
// as a user's change would; the panel widget mirrors this object.
class PanelState {
public:
    using ChangeHandler = std::function<void()>;

    PanelState();

    void setChangeHandler(PanelControl control, ChangeHandler handler);

    // Told of every change of a shown value before the control's handler
    // runs, so that a widget can show it without running the handler again.
    using DisplayUpdate = std::function<void(PanelControl)>;
    void setDisplayUpdate(DisplayUpdate update) { m_displayUpdate = std::move(update); }

    const std::u16string& text(PanelControl control) const { return slot(control).text; }
    void setText(PanelControl control, const std::u16string& text);

    int number(PanelControl control) const { return slot(control).number; }
    void setNumber(PanelControl control, int number);

    bool isChecked(PanelControl control) const { return slot(control).checked; }
    // Checking one engine unchecks the other two; unchecking an engine directly is not possible.
    void setChecked(PanelControl control, bool checked);

    // The engine whose radio button is checked: 2, else 3, else 1.
    int checkedEngine() const;
    void checkEngine(int engine); // 1..3

    // The control the pointer entered last: what the wheel and the step keys adjust.
    WheelTarget wheelTarget() const { return m_wheelTarget; }
    void setWheelTarget(WheelTarget target) { m_wheelTarget = target; }

private:
    struct Slot {
        std::u16string text;
        int number = 0;
        bool checked = false;
        ChangeHandler handler;
    };

    const Slot& slot(PanelControl control) const { return m_slots[static_cast<std::size_t>(control)]; }
    Slot& slot(PanelControl control) { return m_slots[static_cast<std::size_t>(control)]; }
    void changed(PanelControl control);

    std::array<Slot, kPanelControlCount> m_slots;
    DisplayUpdate m_displayUpdate;
    WheelTarget m_wheelTarget = WheelTarget::None;
};

} // namespace wenlark
