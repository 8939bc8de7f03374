/*
 * Works out what a paint needs before it draws rows: the font size from the size box, the reading
 * font's metrics, the render quality, the margins, the columns, the row grid and each column's
 * horizontal extent. The side margin and text-area height that computeMargins gives are the inputs
 * chooseColumns and computeRowGrid take. columnExtent reads the margins, column count and gutter
 * from a filled PageGeometry.
 */
#include "layout/PageGeometry.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "document/CharacterSets.h"
#include "settings/SettingKeys.h"

namespace wenlark {

namespace {

// The decimal number the text holds: an optional sign and digits, blanks
// around them allowed. A number too large for an int is held at the int's
// limit, which the size clamp brings back into range anyway.
std::optional<int> decimalValue(std::u16string_view text)
{
    // Only spaces and tabs count as blanks. Any other character, inside or around the digits,
    // makes the text no number.
    auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);

    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    // Empty text or a lone sign is no number, so the caller keeps its last valid size.
    if (text.empty())
        return std::nullopt;

    std::int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Saturating at each step keeps the int64 from overflowing: "99999999999" gives the int
        // maximum, and the clamp then brings it down.
        value = std::min<std::int64_t>(value * 10 + (c - u'0'), std::numeric_limits<int>::max());
    }
    return static_cast<int>(negative ? -value : value);
}

int clampSize(int size)
{
    // A negative or tiny value becomes the lowest size, and a huge one the highest.
    return std::clamp(size, kFontSizeInUse.lowest, kFontSizeInUse.highest);
}

} // namespace

std::int64_t roundedRatio(std::int64_t numerator, std::int64_t denominator)
{
    // C++ division truncates toward zero, so a negative remainder is turned into floor division
    // first: -7/2 gives -3 remainder -1, which becomes -4 remainder 1.
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    if (remainder < 0) {
        quotient -= 1;
        remainder += denominator;
    }
    // Ties go to the even quotient. 5/2 stays 2, 7/2 becomes 4 and -7/2 stays -4, while 8/3
    // (remainder 2, more than half) becomes 3.
    if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0))
        quotient += 1;
    return quotient;
}

LayoutSettings LayoutSettings::fromPanel(const PanelState& panel)
{
    LayoutSettings settings;
    settings.pageSpace = panel.number(PanelControl::TrackBarSpace);
    settings.sideSpacingItem = panel.number(PanelControl::RadioGroupSideSpace);
    settings.topSpace = panel.isChecked(PanelControl::ChkBoxTopSpace);
    settings.pageNumbShow = panel.isChecked(PanelControl::ChkPageNumbShow);
    settings.autoLab = panel.isChecked(PanelControl::CheckBoxAutoLab);
    settings.engine = panel.checkedEngine();
    settings.lowContrast = panel.isChecked(PanelControl::CheckBoxContrast);
    settings.fontSizeText = panel.text(PanelControl::LabeledEditFontSize);
    return settings;
}

int clampedFontSize(const std::u16string& fontSizeText, int lastValid)
{
    // The box takes digits only but can be left empty: then the size in use stays.
    const std::optional<int> asked = decimalValue(fontSizeText);
    return clampSize(asked ? *asked : lastValid);
}

void measureReadingFont(ReadingState& state, TextMeasurer& measurer)
{
    constexpr std::u16string_view kMeasuringGlyph = u"永";
    // The font is set before measuring so the width and height belong to it, and it stays the
    // measurer's font afterwards.
    measurer.setFont(TextFont{state.FontName, state.FontSize, state.TextStyles[0]});
    state.CharWidth = measurer.textWidth(kMeasuringGlyph);
    state.CharHeight = measurer.textHeight(kMeasuringGlyph);
}

RenderQuality chooseRenderQuality(int engine, int fontSize)
{
    RenderQuality quality = RenderQuality::Antialiased; // the window font's own
    // Engine 1 is non-antialiased at any size, and so is engine 2 at 18 points or less. Engine 3
    // is always ClearType. Engine 2 at 20 points stays Antialiased.
    if (engine == 1 || (fontSize <= 18 && engine != 3))
        quality = RenderQuality::NonAntialiased;
    else if (engine == 2)
        quality = RenderQuality::Antialiased;
    else if (engine == 3)
        quality = RenderQuality::ClearType;
    return quality;
}

Margins computeMargins(const LayoutSettings& settings, const ReadingState& state, const WindowMetrics& window,
                       TopSpaceRule rule)
{
    const int space = settings.pageSpace;
    Margins margins;
    if (state.FullScreen)
        margins.top = space;
    else if (settings.pageNumbShow)
        margins.top = std::max(PageNumberBand + state.LinePitch, space + PageNumberBand);
    else
        margins.top = space;
    margins.bottom = space;
    margins.side = space;

    if (settings.topSpace) {
        // A dark background pushes the first row further down, and a window
        // that sits low on the screen needs less of it.
        const int darkness = 3 * state.BackColour.red + 6 * state.BackColour.green + state.BackColour.blue;
        if (rule == TopSpaceRule::Paint) {
            // Under the paint's rule, white with the window top at 0 gives 500 - 425 = 75.
            const int t = std::max(500 - darkness / 6 - window.windowTop, 0);
            margins.top = std::max(margins.top, t);
        } else {
            // Under the estimate's rule, white at the top gives 500 - 255 = 245, and three fifths
            // of that is 147, so the two rules give different margins.
            const int t = std::max(500 - darkness / 10 - window.windowTop, 0);
            margins.top = std::max(margins.top, t * 3 / 5);
        }
    }

    // These caps come after the top space, so no margin exceeds a third of the client area however
    // the top space grows.
    margins.top = std::min(margins.top, window.clientHeight / 3);
    margins.bottom = std::min(margins.bottom, window.clientHeight / 3);
    margins.side = std::min(margins.side, window.clientWidth / 3);
    margins.textAreaHeight = window.clientHeight - margins.top - margins.bottom;
    return margins;
}

ColumnChoice chooseColumns(const LayoutSettings& settings, int clientWidth, int sideMargin, int charWidth)
{
    ColumnChoice choice;
    // The 25-character setting, or a character width not yet measured, keeps one column with no
    // gutter.
    if (settings.sideSpacingItem != 0 || charWidth <= 0)
        return choice;
    // For example, width 1000, side 50 and character 24 give 900/24 = 37 cells. That makes two
    // columns with gutter max(0, 24 - 25) = 0.
    const int cells = (clientWidth - 2 * sideMargin) / charWidth;
    if (cells > 36) {
        choice.count = 2;
        choice.gutter = std::max(0, charWidth - sideMargin / 2);
    }
    return choice;
}

int linePitch(int lineSpacing, int charHeight)
{
    // Integer division truncates: spacing 50 with height 30 gives 150 × 30 / 100 = 45.
    return (lineSpacing + 100) * charHeight / 100;
}

RowGrid computeRowGrid(int textAreaHeight, int linePitch, int charHeight)
{
    // One pitch less a character height is added, so the last row needs only its character's
    // height. An area of 600 with pitch 45 and height 30 gives 615/45 = 13 rows, about 47.3 pixels
    // apart.
    const int height = textAreaHeight + linePitch - charHeight;
    RowGrid grid;
    // A pitch of zero or below still gives one row, which avoids a division by zero.
    grid.rowCount = linePitch > 0 ? std::max(height / linePitch, 1) : 1;
    grid.rowPitch = static_cast<double>(height) / grid.rowCount;
    return grid;
}

ColumnExtent columnExtent(const LayoutSettings& settings, const PageGeometry& geometry, int column, int clientWidth,
                          int charWidth, int wordSpacing)
{
    const int side = geometry.margins.side;
    ColumnExtent extent;
    if (geometry.columnCount == 2) {
        // Each column gets half of what is left after three side margins and two gutters. Column 2
        // starts past the centre by the gutter plus half a side margin.
        const int width = (clientWidth - 3 * side - 2 * geometry.gutter) / 2;
        extent.left = column == 1 ? side : clientWidth / 2 + geometry.gutter + side / 2;
        extent.right = extent.left + width;
    } else if (settings.sideSpacingItem == 1) {
        // rounded((WordSpacing × 1.28 + 100) × 25 × CharWidth / 100), in integers.
        const std::int64_t wanted = roundedRatio((std::int64_t{wordSpacing} * 128 + 10000) * 25 * charWidth, 10000);
        const auto width = static_cast<int>(std::min<std::int64_t>(wanted, clientWidth - 2 * side));
        extent.left = (clientWidth - width) / 2;
        // The right edge mirrors the left, so when the leftover width is odd the column comes out
        // one pixel wider than asked.
        extent.right = clientWidth - extent.left;
    } else {
        extent.left = side;
        extent.right = clientWidth - side;
    }
    extent.width = extent.right - extent.left;
    return extent;
}

} // namespace wenlark
