#pragma once

#include <string>

#include "base/Status.h"
#include "document/DocumentHost.h"
#include "document/ReadingState.h"
#include "settings/PanelState.h"

namespace wenlark {

// Normalises the text of the brightness box
// ("2-1" becomes "-2", values are held to −10..10 and written back, which
// runs the box's change handler again) and then runs `prepareBackground`.
// A box holding no integer stops it with "'<text>' is not a valid integer value."
Status applyBrightnessBox(ReadingState& state, PanelState& panel, DocumentHost& host, int localHour);

// Whether a typed key reaches the brightness box.
// Backspace, Enter, Escape and the digits pass; the minus sign does not
// (negative steps come from the keys and the wheel).
bool brightnessBoxAcceptsKey(char16_t key);

} // namespace wenlark
