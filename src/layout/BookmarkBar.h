#pragma once

#include "document/ReadingState.h"
#include "layout/Canvas.h"
#include "layout/PageGeometry.h"
#include "settings/PanelState.h"

namespace wenlark {

// The bar at the top: a scale of the whole book with the page's box, the
// chapter ticks and the bookmarks. Draws nothing with no book open, in full
// screen, or with the page-number line switched off.
void drawBookmarkBar(const ReadingState& state, const PanelState& panel, Canvas& canvas, const WindowMetrics& window);

} // namespace wenlark
