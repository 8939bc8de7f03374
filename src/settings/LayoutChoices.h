#pragma once

#include "document/DocumentHost.h"
#include "settings/PanelState.h"

namespace wenlark {

// The margin slider, the margin choice, the top space and the page-number
// line only repaint: the page geometry reads them from the panel; the
// automatic bookmarks redraw the bar. The panel and host must outlive the handlers.
void installLayoutChoices(PanelState& panel, DocumentHost& host);

} // namespace wenlark
