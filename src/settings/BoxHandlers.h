#pragma once

#include <string>

#include "base/Status.h"
#include "document/DocumentHost.h"
#include "document/ReadingState.h"
#include "settings/PanelState.h"

namespace wenlark {

// The size a typed font size stands for: from three digits on the middle
// digit is dropped (245 → 25), 73..99 lose their last digit (85 → 80), and
// the result is held to 12..72.
int normalisedFontSize(int typed);

// The font-size box changed: its text becomes the normalised size, which runs
// the handler again; a box that shows it already repaints.
Status fontSizeBoxChanged(PanelState& panel, DocumentHost& host);

// A spacing box changed: a number other than the live value becomes the live
// value, held to low..high, is written back (running the handler again, which
// then stops) and repaints.
Status lineSpacingBoxChanged(ReadingState& state, PanelState& panel, DocumentHost& host);
Status wordSpacingBoxChanged(ReadingState& state, PanelState& panel, DocumentHost& host);

} // namespace wenlark
