#pragma once

#include "base/Status.h"
#include "document/ReadingState.h"
#include "layout/Canvas.h"
#include "layout/PageGeometry.h"
#include "settings/PanelState.h"

namespace wenlark {

// The whole paint pass: background, page start, metrics, margins and
// columns, the page-number line (and its "Labels0" write), the rows of the
// page from PageLine/PageChar, and the bookmark bar. Leaves DrawLine/DrawChar
// at the first character not shown and PageLine/PageChar where they were.
// Draws nothing while PaintLocked. A refused settings write is returned after
// the page is drawn.
// A page turn stores the position itself right after the pass: the pass's own
// write would only cost a second replacement of the file.
enum class PositionWrite { OnPageNumberLine, ByCaller };
Status paintPage(ReadingState& state, const PanelState& panel, Canvas& canvas, const WindowMetrics& window,
                 PositionWrite positionWrite = PositionWrite::OnPageNumberLine);

} // namespace wenlark
