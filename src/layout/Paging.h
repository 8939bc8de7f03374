#pragma once

#include "base/Status.h"
#include "document/ReadingState.h"
#include "layout/Canvas.h"
#include "layout/PageGeometry.h"
#include "layout/PaintPass.h"
#include "settings/PanelState.h"

namespace wenlark {

// Draws the page (drawPage) and then stores the position its page-number
// line showed as the book's reading position. A refused settings write is
// returned after the page is drawn.
Status paintPage(ReadingState& state, const PanelState& panel, Canvas& canvas, const WindowMetrics& window);

// The next page: it starts where the last paint stopped. Paints, then stores
// the new DrawLine as the book's reading line.
Status showNextPage(ReadingState& state, const PanelState& panel, Canvas& canvas, const WindowMetrics& window);

// The previous page, found by laying rows out backward from the page start.
Status showPreviousPage(ReadingState& state, const PanelState& panel, Canvas& canvas, const WindowMetrics& window);

// A click or drag at (mouseX, mouseY) in the band at the top: jumps to that
// place of the book, snapping to a near bookmark or chapter label.
Status jumpToBarPosition(ReadingState& state, const PanelState& panel, Canvas& canvas, const WindowMetrics& window,
                         int mouseX, int mouseY);

// Shows the page that starts at `line` (held to the book's lines), stores it
// as the reading line and paints: the bar's jump once it has found its line,
// and Home and End.
Status jumpToLine(ReadingState& state, const PanelState& panel, Canvas& canvas, const WindowMetrics& window, int line);

} // namespace wenlark
