#include "layout/BookmarkBar.h"

#include <algorithm>
#include <cstdlib>

#include "document/CharacterSets.h"

namespace wenlark {

namespace {

struct BarColours {
    Rgb evenStripe;
    Rgb oddStripe;
    Rgb chapter;
    Rgb farBookmark;
    Rgb nearBookmark;
};

// The mouse near the top of the window lights the whole bar up.
constexpr BarColours kQuietBar{{22, 22, 22}, {111, 111, 111}, {168, 168, 111}, {168, 168, 127}, {168, 255, 255}};
constexpr BarColours kActiveBar{{33, 33, 33}, {127, 127, 127}, {192, 192, 111}, {192, 192, 149}, {168, 255, 255}};

constexpr int kBarBottom = PageNumberBand - 1;
constexpr int kMarkTop = 2;
constexpr int kMarkBottom = 15;
constexpr int kChapterTop = 7;
constexpr int kChapterBottom = 10;

} // namespace

void drawBookmarkBar(const ReadingState& state, const PanelState& panel, Canvas& canvas, const WindowMetrics& window)
{
    if (!state.FileLoaded || state.FullScreen || !panel.isChecked(PanelControl::ChkPageNumbShow))
        return;

    const int width = window.clientWidth;
    // The bar is the whole book from its first line at the left edge to its last at the right.
    auto barX = [&](int line) {
        const double share = state.LineCount > 0 ? std::min(double(line) / state.LineCount, 1.0) : 1.0;
        return static_cast<int>(share * width);
    };
    const BarColours& colours = state.BarActive ? kActiveBar : kQuietBar;

    for (int x = 0; x < width; ++x)
        canvas.drawVerticalLine(x, 0, kBarBottom, x % 2 == 0 ? colours.evenStripe : colours.oddStripe);

    const int boxLeft = std::min(barX(state.PageLine), width - 12);
    const int boxRight = barX(state.DrawLine) + 6;
    if (boxLeft < boxRight)
        canvas.invertRect(Rect{boxLeft, kMarkTop, boxRight, kMarkBottom + 1});

    if (panel.isChecked(PanelControl::CheckBoxAutoLab)) {
        for (int chapter : state.SubLabels) {
            if (chapter > 0)
                canvas.drawVerticalLine(barX(chapter), kChapterTop, kChapterBottom, colours.chapter);
        }
    }

    const int perPixel = window.clientHeight > 0 ? state.LineCount / window.clientHeight : 0;
    const int nearReach = std::max(1, perPixel + 1);
    const std::size_t lastBookmark = std::min<std::size_t>(state.Labels.size(), 28);
    for (std::size_t index = 1; index < lastBookmark; ++index) {
        const int bookmark = state.Labels[index];
        if (bookmark < 1)
            continue;
        const bool near = std::abs(bookmark - state.PageLine) <= nearReach;
        canvas.drawVerticalLine(barX(bookmark), kMarkTop, kMarkBottom,
                                near ? colours.nearBookmark : colours.farBookmark);
    }
    // The background fill draws its outline in the background colour; the
    // paint hands that colour to the canvas itself, so no pen is left behind here.
}

} // namespace wenlark
