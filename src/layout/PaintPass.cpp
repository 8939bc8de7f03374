/*
 * Draws one page onto a canvas and reports what the pass decided besides pixels. drawPage runs
 * fixed steps in order: background, copying the page start into DrawLine/DrawChar, font metrics
 * and line pitch, margins, columns and row grid, the optional page-number line, the rows through
 * drawPageRows, then the bookmark bar on top. drawPageRows advances DrawLine/DrawChar and, for a
 * second column, overwrites PageLine/PageChar, so drawPage saves the page start before it and
 * restores it after. Any settings write is handed back in DrawnPage rather than done here.
 */
#include "layout/PaintPass.h"

#include <algorithm>
#include <string>

#include "base/Utf.h"
#include "document/CharacterSets.h"
#include "layout/BookmarkBar.h"
#include "layout/GlyphEffects.h"
#include "layout/RowLayout.h"

namespace wenlark {

namespace {

// The glyph every metric of the reading font is measured on.
constexpr std::u16string_view kMeasuringGlyph = u"永";

std::optional<BackgroundArea> backgroundArea(const ReadingState& state, const LayoutSettings& settings,
                                             const WindowMetrics& window)
{
    // A StyleIndex of 0 or below, or past the picture list, gives no background; otherwise the
    // area is the whole client rectangle, starting below the band only when the band is shown.
    if (state.StyleIndex < 1 || state.StyleIndex >= static_cast<int>(state.StyleBitmaps.size()))
        return std::nullopt;
    // The band at the top stays clear for the bookmark bar, drawn last.
    const bool bandShown = state.FileLoaded && !state.FullScreen && settings.pageNumbShow;
    const auto slot = static_cast<std::size_t>(state.StyleIndex);
    return BackgroundArea{&state.StyleBitmaps[slot],
                          Rect{0, bandShown ? PageNumberBand : 0, window.clientWidth, window.clientHeight},
                          state.StyleTiled[slot] != 0};
}

void drawBackground(const ReadingState& state, const LayoutSettings& settings, Canvas& canvas,
                    const WindowMetrics& window)
{
    const std::optional<BackgroundArea> area = backgroundArea(state, settings, window);
    if (!area)
        return;
    if (area->tiled)
        canvas.fillTiled(*area->picture, area->rect, state.BackColour);
    else
        canvas.drawStretched(*area->picture, area->rect);
}

// Sets the reading font from the live font-size box and measures "永".
void setReadingFont(ReadingState& state, const LayoutSettings& settings, Canvas& canvas)
{
    state.FontSize = clampedFontSize(settings.fontSizeText, state.FontSize);
    // measureReadingFont refreshes CharWidth and CharHeight, which the line pitch, margins,
    // columns and row grid all read afterward.
    measureReadingFont(state, canvas);
}

// The figure is by text line, not by page: "● 12 / 3456 ●".
std::u16string pageNumberText(const ReadingState& state)
{
    // A face name containing 黑 swaps the round marks for square ones.
    const bool boldFace = state.FontName.find(u"黑") != std::u16string::npos;
    const std::u16string mark = boldFace ? u"■" : u"●";
    // PageLine is 0-based, so it is shown plus one: PageLine 11 in a book of 3456 lines reads "●
    // 12 / 3456 ●".
    return mark + u" " + decimalText(state.PageLine + 1LL) + u" / " +
           decimalText(static_cast<long long>(state.Lines.size())) + u" " + mark;
}

// The line showing the reading line between the band and the first row,
// right-aligned a little inside the text column. Only its face, size and
// style are set: it is drawn in whatever quality the last character's final
// stroke left on the canvas font.
void drawPageNumberLine(const ReadingState& state, const LayoutSettings& settings, Canvas& canvas,
                        const WindowMetrics& window, const PageGeometry& geometry)
{
    // A third of FontSize plus 18, truncated: FontSize 30 gives 16.
    canvas.setFont(TextFont{u"宋体", (state.FontSize + 18) / 3, state.TextStyles[1]});
    const std::u16string text = pageNumberText(state);
    const int width = canvas.textWidth(text);
    const int inset = state.CharWidth * 23 / 10; // trunc(CharWidth × 2.3)

    int x = 0;
    if (settings.sideSpacingItem == 1) {
        // Placed for a column a little wider than the text's (1.3, not 1.28).
        const std::int64_t wanted =
            roundedRatio((std::int64_t{state.WordSpacing} * 13 + 1000) * 25 * state.CharWidth, 1000);
        const auto column =
            static_cast<int>(std::min<std::int64_t>(wanted, window.clientWidth - 2 * geometry.margins.side));
        // The column is centred, so its right edge is at (clientWidth + column) / 2, and the text
        // ends inset pixels left of it: client 1000, column 500, inset 46, text 120 give x = 750 −
        // 46 − 120 = 584.
        x = (window.clientWidth + column) / 2 - inset - width;
    } else {
        x = window.clientWidth - geometry.margins.side - inset - width;
    }
    const int height = canvas.textHeight(kMeasuringGlyph);
    // Centred in the gap between the band's bottom and the top margin: top 80, band 20, height 20
    // give y = (80 − 20 − 20) / 2 + 20 = 40.
    const int y = (geometry.margins.top - PageNumberBand - height) / 2 + PageNumberBand;

    const Rgb back = state.BackColour;
    const Rgb textColour = state.TextColour;
    // On a background brighter than luma 24, a shadow goes one pixel down and right first: the
    // background lightened by 40 per channel (capped at 255) under dark text of luma 64 or less,
    // else black.
    if (luma(back) > 24) {
        const Rgb shadow = luma(textColour) <= 64 ? Rgb{std::min(back.red + 40, 255), std::min(back.green + 40, 255),
                                                        std::min(back.blue + 40, 255)}
                                                  : Rgb{0, 0, 0};
        canvas.drawText(x + 1, y + 1, text, shadow, canvas.fontQuality());
    }
    // The figure itself is in the per-channel mean of text and background colours, so it reads
    // fainter than the page text.
    const Rgb halfway{(textColour.red + back.red) / 2, (textColour.green + back.green) / 2,
                      (textColour.blue + back.blue) / 2};
    canvas.drawText(x, y, text, halfway, canvas.fontQuality());
}

} // namespace

std::optional<BackgroundArea> backgroundArea(const ReadingState& state, const PanelState& panel,
                                             const WindowMetrics& window)
{
    return backgroundArea(state, LayoutSettings::fromPanel(panel), window);
}

DrawnPage drawPage(ReadingState& state, const PanelState& panel, Canvas& canvas, const WindowMetrics& window)
{
    DrawnPage drawn;
    // While locked, nothing is drawn, no position is returned, and DrawLine/DrawChar keep their
    // previous values.
    if (state.PaintLocked)
        return drawn;

    const LayoutSettings settings = LayoutSettings::fromPanel(panel);
    drawBackground(state, settings, canvas, window);

    // Set before the FileLoaded check, so they follow the page start even with no book; a PageChar
    // below 1 draws from 1.
    state.DrawLine = state.PageLine;
    state.DrawChar = std::max(state.PageChar, 1);
    if (!state.FileLoaded)
        return drawn;

    PageGeometry geometry;
    // Decided on the size of the last paint, before the box is read again.
    geometry.renderQuality = chooseRenderQuality(settings.engine, state.FontSize);

    setReadingFont(state, settings, canvas);
    // The pitch is fixed here from the fresh CharHeight; the page-up estimate reuses this stored
    // value instead of computing its own.
    state.LinePitch = linePitch(state.LineSpacing, state.CharHeight);

    // Both are held to the last line, so a start past the end paints that line; with no lines
    // lastLine is −1, which makes drawPageRows draw nothing.
    const int lastLine = static_cast<int>(state.Lines.size()) - 1;
    state.DrawLine = std::min(state.DrawLine, lastLine);
    state.PageLine = std::min(state.PageLine, lastLine);
    // Saved because drawPageRows moves PageLine/PageChar to where a later column begins.
    const int pageLine = state.PageLine;
    const int pageChar = state.PageChar;

    geometry.margins = computeMargins(settings, state, window, TopSpaceRule::Paint);
    const ColumnChoice columns = chooseColumns(settings, window.clientWidth, geometry.margins.side, state.CharWidth);
    geometry.columnCount = columns.count;
    geometry.gutter = columns.gutter;
    state.TwoColumns = columns.count == 2;
    const RowGrid grid = computeRowGrid(geometry.margins.textAreaHeight, state.LinePitch, state.CharHeight);
    geometry.rowCount = grid.rowCount;
    geometry.rowPitch = grid.rowPitch;

    if (settings.pageNumbShow && !state.FullScreen) {
        drawPageNumberLine(state, settings, canvas, window, geometry);
        // Recorded only when the page-number line is drawn, at the position it showed.
        drawn.positionToStore = DrawnPage::Position{state.PageLine, state.PageChar};
    }

    // The page-number line left the canvas on its own small face, so the reading font must be set
    // again before any row is drawn.
    setReadingFont(state, settings, canvas);
    GlyphPainter painter(canvas, GlyphLook::fromState(state, settings, geometry.renderQuality));
    drawPageRows(state, canvas, painter, settings, geometry, window.clientWidth);

    state.PageLine = pageLine;
    state.PageChar = pageChar;
    // Last, so the bar sits over the band the background left clear.
    drawBookmarkBar(state, panel, canvas, window);
    return drawn;
}

} // namespace wenlark
