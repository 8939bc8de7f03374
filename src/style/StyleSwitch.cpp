#include "style/StyleSwitch.h"

#include <optional>

#include "settings/BoxNumber.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsIo.h"
#include "style/BackgroundBrightness.h"

namespace wenlark {
namespace {

Status abandon(ReadingState& state, Status failure)
{
    state.PaintLocked = false;
    return failure;
}

} // namespace

Status changeStyle(ReadingState& state, PanelState& panel, DocumentHost& host, int localHour)
{
    // Read first: a box the user emptied must stop the switch before anything moves.
    const std::u16string& boxText = panel.text(PanelControl::LabeledEditBrightness);
    const std::optional<int> rememberedBrightness = boxInteger(boxText);
    if (!rememberedBrightness)
        return Status::failure(notAnIntegerMessage(boxText));

    state.PaintLocked = true;
    if (Status saved = saveSettings(state, panel); !saved.ok())
        return abandon(state, std::move(saved));

    const int oldSlot = state.StyleIndex;
    state.StyleIndex = clampSetting(kStyleInUse, state.RequestedStyle);
    if (Status written = writeNumber(state.Settings, kStyleInUse, state.StyleIndex); !written.ok()) {
        state.StyleIndex = oldSlot;
        return abandon(state, std::move(written));
    }

    // Reads "use" back, so the new slot's values arrive; a changed brightness
    // box prepares the background through its handler.
    loadSettings(state, panel);
    state.FramedStyle = state.StyleIndex;

    if (boxInteger(panel.text(PanelControl::LabeledEditBrightness)) == rememberedBrightness)
        return prepareBackground(state, panel, host, localHour);
    // The handler has run; it unlocks painting whatever became of it.
    state.PaintLocked = false;
    return Status::success();
}

} // namespace wenlark
