#pragma once

#include <cstdint>
#include <string>

#include "document/ReadingState.h"
#include "layout/Canvas.h"
#include "settings/PanelState.h"

namespace wenlark {

// What the paint needs to know about the window around the page.
struct WindowMetrics {
    int clientWidth = 0;
    int clientHeight = 0;
    int windowTop = 0;         // the window's top edge in screen coordinates
    bool panelVisible = false; // the settings panel is shown
};

// The live settings the layout reads, as the panel shows them.
struct LayoutSettings {
    int pageSpace = 50;          // TrackBarSpace: margin in pixels
    int sideSpacingItem = 0;     // RadioGroupSideSpace: 0 margins set the width, 1 a 25-character column
    bool topSpace = false;       // ChkBoxTopSpace
    bool pageNumbShow = true;    // ChkPageNumbShow
    bool autoLab = true;         // CheckBoxAutoLab
    int engine = 2;              // the checked FontEngine, 1..3
    bool lowContrast = false;    // CheckBoxContrast
    std::u16string fontSizeText; // LabeledEditFontSize

    static LayoutSettings fromPanel(const PanelState& panel);
};

// Which top-space rule: the paint's, or the backward page estimate's own.
enum class TopSpaceRule { Paint, PageUpEstimate };

struct Margins {
    int top = 0;
    int bottom = 0;
    int side = 0;
    int textAreaHeight = 0;
};

// The values one paint works out before it draws rows.
struct PageGeometry {
    RenderQuality renderQuality = RenderQuality::Antialiased;
    Margins margins;
    int columnCount = 1;
    int gutter = 0;
    int rowCount = 1;
    double rowPitch = 0;
};

struct ColumnExtent {
    int left = 0;
    int right = 0;
    int width = 0;
};

// The reading font size the font-size box asks for, held to 12..72; a box
// holding no number keeps `lastValid`.
int clampedFontSize(const std::u16string& fontSizeText, int lastValid);

// Sets the reading font (FontName at FontSize, regular) on the measurer and
// measures "永" into CharWidth and CharHeight.
void measureReadingFont(ReadingState& state, TextMeasurer& measurer);

RenderQuality chooseRenderQuality(int engine, int fontSize);

// Margins from the page space, the band, the top space and the window; the
// limits of a third of the client area applied.
Margins computeMargins(const LayoutSettings& settings, const ReadingState& state, const WindowMetrics& window,
                       TopSpaceRule rule);

// One column, or two when margins set the width and more than 36 cells fit.
struct ColumnChoice {
    int count = 1;
    int gutter = 0;
};
ColumnChoice chooseColumns(const LayoutSettings& settings, int clientWidth, int sideMargin, int charWidth);

// The distance from one text line's top to the next: the character height
// and `lineSpacing` percent of it.
int linePitch(int lineSpacing, int charHeight);

// Rows per column and the real distance between their tops.
struct RowGrid {
    int rowCount = 1;
    double rowPitch = 0;
};
RowGrid computeRowGrid(int textAreaHeight, int linePitch, int charHeight);

// The horizontal extent of column `column` (1 or 2).
ColumnExtent columnExtent(const LayoutSettings& settings, const PageGeometry& geometry, int column, int clientWidth,
                          int charWidth, int wordSpacing);

// numerator / denominator rounded to the nearest integer, halves to even
// (denominator > 0). The layout's decimal factors are applied through it in
// integers, so a half is always seen as a half.
std::int64_t roundedRatio(std::int64_t numerator, std::int64_t denominator);

} // namespace wenlark
