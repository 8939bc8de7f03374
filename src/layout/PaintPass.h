#pragma once

#include <optional>

#include "document/ReadingState.h"
#include "layout/Canvas.h"
#include "layout/PageGeometry.h"
#include "settings/PanelState.h"

namespace wenlark {

// What a paint pass decided besides the pixels. The page-number line shows
// the reading line, and whenever it is drawn the book's "Labels0" is to hold
// the position it showed; the pass leaves that write to its caller, so that
// drawing never touches a file.
struct DrawnPage {
    struct Position {
        int line = 0;
        int character = 0;
    };
    std::optional<Position> positionToStore; // none: no page-number line was drawn
};

// Where the paint pass puts the current style's picture, and whether it
// tiles it or stretches it over the area; none without a current style.
struct BackgroundArea {
    const RgbPicture* picture = nullptr;
    Rect rect;
    bool tiled = false;
};
std::optional<BackgroundArea> backgroundArea(const ReadingState& state, const PanelState& panel,
                                             const WindowMetrics& window);

// The whole paint pass: background, page start, metrics, margins and
// columns, the page-number line, the rows of the page from PageLine/PageChar,
// and the bookmark bar. Leaves DrawLine/DrawChar at the first character not
// shown and PageLine/PageChar where they were. Draws nothing while
// PaintLocked.
DrawnPage drawPage(ReadingState& state, const PanelState& panel, Canvas& canvas, const WindowMetrics& window);

} // namespace wenlark
