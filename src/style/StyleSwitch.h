#pragma once

#include "base/Status.h"
#include "document/DocumentHost.h"
#include "document/ReadingState.h"
#include "settings/PanelState.h"

namespace wenlark {

// Makes `RequestedStyle` the current slot: painting is locked, every setting
// is saved under the old slot, "use" is written, the new slot's settings are
// loaded into the state and the panel (each changed box runs its handler),
// the thumbnail frame moves, and the background is prepared exactly once:
// by the brightness box's handler when the brightness changed, directly when
// it did not. The same slot requested again is saved and loaded back.
//
// A switch is never left half done. A brightness box holding no integer, or
// a settings write the file system refuses, ends it before the slot changes,
// with the message and painting unlocked.
Status changeStyle(ReadingState& state, PanelState& panel, DocumentHost& host, int localHour);

} // namespace wenlark
