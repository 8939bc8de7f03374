#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "base/Status.h"
#include "document/DocumentHost.h"
#include "document/ReadingState.h"
#include "settings/PanelState.h"
#include "settings/SettingKeys.h"

namespace wenlark {

// The tab page a control stands on, in the order of the tabs.
enum class PanelTab { Books, Styles, Font, Layout, Background, Frame /* outside the pages */ };

// How a control takes the colours of the background once one is prepared.
enum class ColourRole {
    Own,        // keeps the colours it was given
    Background, // the background colour behind the text colour
    Muted,      // the muted colour behind the text colour
    TextOnly,   // the text colour on whatever lies behind
    Page,       // a page's ground, so that its plain labels read on every style
};

// How a control names its wheel target.
enum class Targeting {
    EnterTakesFocus, // the pointer entering it; the control takes the keyboard focus
    Enter,           // the pointer entering it; the focus stays where it is
    Focus,           // the keyboard focus entering it, however it came
};

// What a control's change handler works on.
struct PanelContext {
    ReadingState& state;
    PanelState& panel;
    DocumentHost& host;
    int localHour = 12;
};

struct PanelControlRow;
using PanelChange = Status (*)(const PanelControlRow& row, PanelContext& context);

// One control of the settings panel. Its name is its `objectName` and the
// spelling of its enumerator; where the pointer entering it sets a wheel
// target of the same spelling, that target's name is the only place the name
// is written.
struct PanelControlRow {
    PanelControl control;
    PanelTab page;
    ColourRole colour = ColourRole::Own;
    WheelTarget target = WheelTarget::None; // the wheel target it names
    Targeting targeting = Targeting::EnterTakesFocus;
    std::u16string_view ownName = {}; // only where no wheel target is spelt like the control
    PanelChange change = nullptr;     // runs when its shown value changes
};

// Every control, in the order of PanelControl.
std::span<const PanelControlRow> panelControls();
const PanelControlRow& panelControl(PanelControl control);
std::u16string_view panelControlName(PanelControl control);
// The setting whose live value the control shows, if any.
const Setting* panelControlSetting(PanelControl control);

// What the handlers need from the window besides the host.
struct PanelServices {
    std::function<int()> localHour;                       // 0..23
    std::function<void(const std::u16string&)> showError; // the standard error box
};

// Makes each control's change run its handler from the table, or only the
// listed controls' where a list is given; a failed handler reports through
// `showError`. The state, panel and host must outlive the panel's handlers.
void installPanelHandlers(ReadingState& state, PanelState& panel, DocumentHost& host, PanelServices services,
                          std::initializer_list<PanelControl> only = {});

} // namespace wenlark
