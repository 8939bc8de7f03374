#include "layout/Paging.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "document/Bookmarks.h"
#include "document/CharacterSets.h"
#include "layout/PageUpEstimate.h"

namespace wenlark {

namespace {

// Labels[0] and the book's "Labels0" key: the line the book reopens at. Its
// character is where the current page shows that line from: PageChar when
// the page starts in it, else the line's start.
Status storeReadingLine(ReadingState& state, int line)
{
    if (!state.Labels.empty())
        state.Labels[0] = line;
    return storeReadingPosition(state, line, line == state.PageLine ? state.PageChar : 1);
}

Status firstFailure(Status first, Status second)
{
    return first.ok() ? second : first;
}

// The mark among entries 1.. that lies nearest to `line`, not farther than
// `reach` lines, the lower index winning a tie. Entries of 0 take part.
std::optional<int> nearestMark(const std::vector<int>& entries, int line, std::int64_t reach)
{
    std::optional<int> found;
    std::int64_t foundDistance = 0;
    for (std::size_t index = 1; index < entries.size(); ++index) {
        const int mark = entries[index];
        if (mark < 0)
            continue;
        const std::int64_t distance = std::llabs(std::int64_t{mark} - line);
        if (distance <= reach && (!found || distance < foundDistance)) {
            found = mark;
            foundDistance = distance;
        }
    }
    return found;
}

} // namespace

Status paintPage(ReadingState& state, const PanelState& panel, Canvas& canvas, const WindowMetrics& window)
{
    const DrawnPage drawn = drawPage(state, panel, canvas, window);
    if (!drawn.positionToStore)
        return Status::success();
    return storeReadingPosition(state, drawn.positionToStore->line, drawn.positionToStore->character);
}

Status showNextPage(ReadingState& state, const PanelState& panel, Canvas& canvas, const WindowMetrics& window)
{
    if (window.panelVisible || !state.FileLoaded)
        return Status::success();

    if (state.DrawLine < static_cast<int>(state.Lines.size())) {
        state.PageLine = state.DrawLine;
        state.PageChar = state.DrawChar;
    } else {
        // The last page is shown already: draw it again.
        state.DrawLine = state.PageLine;
        state.DrawChar = state.PageChar;
    }
    // The turn stores the line it reached: the position the page-number line
    // showed would only cost a second replacement of the file.
    (void)drawPage(state, panel, canvas, window);
    return storeReadingLine(state, state.DrawLine);
}

Status showPreviousPage(ReadingState& state, const PanelState& panel, Canvas& canvas, const WindowMetrics& window)
{
    // DrawLine 0: the page ends inside the first line, which cannot be paged back through.
    if (window.panelVisible || !state.FileLoaded || state.DrawLine == 0)
        return Status::success();

    estimatePreviousPageStart(state, LayoutSettings::fromPanel(panel), canvas, window);
    // The turn stores the line it reached: the position the page-number line
    // showed would only cost a second replacement of the file.
    (void)drawPage(state, panel, canvas, window);
    return storeReadingLine(state, state.DrawLine);
}

Status jumpToBarPosition(ReadingState& state, const PanelState& panel, Canvas& canvas, const WindowMetrics& window,
                         int mouseX, int mouseY)
{
    if (!state.FileLoaded || mouseY > PageNumberBand)
        return Status::success();
    if (window.clientWidth <= 0 || window.clientHeight <= 0)
        return Status::success(); // no band to point at

    // The band is a scale of the whole book, its left edge the first line.
    const int line = static_cast<int>(std::nearbyint(double(mouseX) * state.LineCount / window.clientWidth));

    const std::int64_t bookmarkReach = std::int64_t{state.LineCount} * 6 / window.clientHeight;
    if (const std::optional<int> bookmark = nearestMark(state.Labels, line, bookmarkReach)) {
        state.PageLine = *bookmark;
        state.PageChar = 1;
        return paintPage(state, panel, canvas, window);
    }

    const std::int64_t chapterReach = std::int64_t{state.LineCount} * 4 / window.clientHeight;
    if (const std::optional<int> chapter = nearestMark(state.SubLabels, line, chapterReach))
        return jumpToLine(state, panel, canvas, window, *chapter);
    return jumpToLine(state, panel, canvas, window, std::min(std::max(line, 0), state.LineCount - 1));
}

Status jumpToLine(ReadingState& state, const PanelState& panel, Canvas& canvas, const WindowMetrics& window, int line)
{
    if (!state.FileLoaded)
        return Status::success();
    state.PageLine = std::max(std::min(line, static_cast<int>(state.Lines.size()) - 1), 0);
    state.PageChar = 1;
    Status stored = storeReadingLine(state, state.PageLine);
    return firstFailure(std::move(stored), paintPage(state, panel, canvas, window));
}

} // namespace wenlark
