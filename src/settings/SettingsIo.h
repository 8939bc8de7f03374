#pragma once

#include "base/Status.h"
#include "document/ReadingState.h"
#include "settings/PanelState.h"

namespace wenlark {

// Loads the list mask, the last book, the current slot and the current slot's
// live settings into the reading state and the panel. Runs while painting is
// locked; the controls' change handlers run as a user's change would.
void loadSettings(ReadingState& state, PanelState& panel);

// Writes the list mask, the open book's line and bookmarks, the current slot
// and its live settings, all in one replacement of the file. A refused write
// leaves the file as it was and is reported.
Status saveSettings(ReadingState& state, const PanelState& panel);

} // namespace wenlark
