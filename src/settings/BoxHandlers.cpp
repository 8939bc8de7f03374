#include "settings/BoxHandlers.h"

#include <optional>

#include "settings/BoxNumber.h"
#include "settings/StyleKeys.h"

namespace wenlark {
namespace {

// One spacing box and the reading-state value it drives.
Status spacingBoxChanged(int& live, int high, PanelControl box, PanelState& panel, DocumentHost& host)
{
    const std::u16string text = panel.text(box);
    const std::optional<int> typed = boxInteger(text);
    if (!typed)
        return Status::failure(notAnIntegerMessage(text));
    if (*typed == live)
        return Status::success();
    live = clampTo(*typed, 0, high);
    panel.setText(box, numberText(live));
    host.repaint();
    return Status::success();
}

} // namespace

int normalisedFontSize(int typed)
{
    int size = typed;
    if (size >= 100)
        size = size / 100 * 10 + size % 10;
    else if (size > 72)
        size = size / 10 * 10;
    return clampTo(size, 12, 72);
}

Status fontSizeBoxChanged(PanelState& panel, DocumentHost& host)
{
    constexpr PanelControl box = PanelControl::LabeledEditFontSize;
    const std::u16string text = panel.text(box);
    const std::optional<int> typed = boxInteger(text);
    if (!typed)
        return Status::failure(notAnIntegerMessage(text));
    const std::u16string normalised = numberText(normalisedFontSize(*typed));
    if (normalised == text)
        host.repaint(); // the paint takes the size from the box
    else
        panel.setText(box, normalised); // this handler runs again and repaints
    return Status::success();
}

Status lineSpacingBoxChanged(ReadingState& state, PanelState& panel, DocumentHost& host)
{
    return spacingBoxChanged(state.LineSpacing, 100, PanelControl::EditLineSpac, panel, host);
}

Status wordSpacingBoxChanged(ReadingState& state, PanelState& panel, DocumentHost& host)
{
    return spacingBoxChanged(state.WordSpacing, 20, PanelControl::EditWordSpace, panel, host);
}

} // namespace wenlark
