/*
 * Applies edits of the font-size and spacing boxes to the settings. Each handler parses the box
 * text and writes a held, canonical value back through PanelState::setText, which runs the same
 * handler again, and it repaints. Text that is not an integer fails with the message and changes
 * nothing.
 */
#include "settings/BoxHandlers.h"

#include <optional>

#include "base/Utf.h"
#include "settings/BoxNumber.h"
#include "settings/SettingKeys.h"
#include "settings/StyleKeys.h"

namespace wenlark {
namespace {

// One spacing box and the reading-state value it drives.
Status spacingBoxChanged(int& live, const Setting& setting, PanelControl box, PanelState& panel, DocumentHost& host)
{
    const std::u16string text = panel.text(box);
    const std::optional<int> typed = boxInteger(text);
    if (!typed)
        return Status::failure(notAnIntegerMessage(text));
    // This also ends the run caused by the write-back below. A box showing "050" while the live
    // value is 50 keeps its text.
    if (*typed == live)
        return Status::success();
    // Clamping comes before the write-back. With a maximum of 100, typing 150 shows "100", the
    // nested run stops at the equality check, and this outer call repaints.
    live = clampTo(*typed, setting.minimum, setting.maximum);
    panel.setText(box, decimalText(live));
    host.repaint();
    return Status::success();
}

} // namespace

int normalisedFontSize(int typed)
{
    int size = typed;
    if (size >= 100)
        size = size / 100 * 10 + size % 10;
    else if (size > kFontSizeInUse.highest)
        size = size / 10 * 10;
    return clampTo(size, kFontSizeInUse.lowest, kFontSizeInUse.highest);
}

Status fontSizeBoxChanged(PanelState& panel, DocumentHost& host)
{
    constexpr PanelControl box = PanelControl::LabeledEditFontSize;
    const std::u16string text = panel.text(box);
    const std::optional<int> typed = boxInteger(text);
    if (!typed)
        return Status::failure(notAnIntegerMessage(text));
    const std::u16string normalised = decimalText(normalisedFontSize(*typed));
    if (normalised == text)
        host.repaint(); // the paint takes the size from the box
    else
        panel.setText(box, normalised); // this handler runs again and repaints
    return Status::success();
}

Status lineSpacingBoxChanged(ReadingState& state, PanelState& panel, DocumentHost& host)
{
    return spacingBoxChanged(state.LineSpacing, kLineSpacing, PanelControl::EditLineSpac, panel, host);
}

Status wordSpacingBoxChanged(ReadingState& state, PanelState& panel, DocumentHost& host)
{
    return spacingBoxChanged(state.WordSpacing, kWordSpacing, PanelControl::EditWordSpace, panel, host);
}

} // namespace wenlark
