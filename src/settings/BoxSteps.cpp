/*
 * Moves the numeric settings boxes with the wheel and the step keys. stepTarget finds the box the
 * pointer last entered in a fixed table of steps and limits, and writes a changed value back
 * through PanelState::setText, which runs that box's change handler. The brightness helpers change
 * ReadingState::Brightness and let the box follow. The line-spacing keys change only their box,
 * and the font-size keys set FontSize and then the box.
 */
#include "settings/BoxSteps.h"

#include <algorithm>
#include <cstdint>

#include "base/Utf.h"
#include "settings/BoxNumber.h"
#include "settings/SettingKeys.h"
#include "settings/StyleKeys.h"

namespace wenlark {
namespace {

// clang-format off
constexpr TargetStep kTargetSteps[] = {
    {.target = WheelTarget::LabeledEditFontSize, .box = PanelControl::LabeledEditFontSize, .upStep = 1,
     .upLimit = kFontSizeInUse.highest, .downStep = 1, .downLimit = kFontSizeInUse.lowest},
    {.target = WheelTarget::EditWordSpace, .box = PanelControl::EditWordSpace, .upStep = 5,
     .upLimit = kWordSpacing.maximum, .downStep = 5, .downLimit = kWordSpacing.minimum},
    {.target = WheelTarget::EditLineSpac, .box = PanelControl::EditLineSpac, .upStep = 10,
     .upLimit = kLineSpacing.maximum, .downStep = 10, .downLimit = kLineSpacing.minimum},
    {.target = WheelTarget::LabeledEditBrightness, .box = PanelControl::LabeledEditBrightness, .upStep = 1,
     .upLimit = kBrightness.maximum, .downStep = 1, .downLimit = kBrightness.minimum},
};
// clang-format on

void showInBox(PanelState& panel, PanelControl box, int value)
{
    panel.setText(box, decimalText(value));
}

} // namespace

std::optional<TargetStep> targetStepFor(WheelTarget target)
{
    for (const TargetStep& step : kTargetSteps) {
        if (step.target == target)
            return step;
    }
    return std::nullopt;
}

Status stepTarget(ReadingState& state, PanelState& panel, StepDirection direction, StepSource source)
{
    const std::optional<TargetStep> step = targetStepFor(panel.wheelTarget());
    // Any other target, None included, is not an error; nothing happens.
    if (!step)
        return Status::success();
    const std::u16string text = panel.text(step->box);
    const std::optional<int> shown = boxInteger(text);
    if (!shown)
        return Status::failure(notAnIntegerMessage(text));

    // In 64 bits: a box may hold any 32-bit number.
    const std::int64_t stepped = direction == StepDirection::Up
                                     ? std::min<std::int64_t>(std::int64_t{*shown} + step->upStep, step->upLimit)
                                     : std::max<std::int64_t>(std::int64_t{*shown} - step->downStep, step->downLimit);
    // The cast cannot overflow, because each branch is bounded by an int limit in the direction it
    // moves. Only that side is bounded, so a font-size box showing 5 steps up to 6.
    const int result = static_cast<int>(stepped);
    if (result != *shown)
        showInBox(panel, step->box, result);

    if (source == StepSource::Wheel) {
        // This runs even at the limit, where the box did not change, so Brightness takes the box's
        // value. It is set after setText has already run the box's handler.
        if (step->box == PanelControl::LabeledEditBrightness && direction == StepDirection::Up)
            state.Brightness = result;
        if (step->box == PanelControl::LabeledEditFontSize && direction == StepDirection::Down && result != *shown)
            state.FontSize = result;
    }
    return Status::success();
}

void stepBrightness(ReadingState& state, PanelState& panel, int delta)
{
    const int stepped = clampTo(state.Brightness + delta, kBrightness.minimum, kBrightness.maximum);
    // The check is against the state, not the box. With Brightness 10 and the box showing "3",
    // Ctrl+Up changes nothing and the box keeps "3".
    if (stepped == state.Brightness)
        return;
    state.Brightness = stepped;
    showInBox(panel, PanelControl::LabeledEditBrightness, stepped);
}

void clearBrightness(ReadingState& state, PanelState& panel)
{
    if (state.Brightness == 0)
        return;
    state.Brightness = 0;
    showInBox(panel, PanelControl::LabeledEditBrightness, 0);
}

void shiftBrightness(ReadingState& state, PanelState& panel, int delta)
{
    // The box is always written here, and setText skips only matching text. So with Brightness 10,
    // a box showing "3" becomes "10".
    state.Brightness = clampTo(state.Brightness + delta, kBrightness.minimum, kBrightness.maximum);
    showInBox(panel, PanelControl::LabeledEditBrightness, state.Brightness);
}

void zeroBrightness(ReadingState& state, PanelState& panel)
{
    state.Brightness = 0;
    showInBox(panel, PanelControl::LabeledEditBrightness, 0);
}

Status stepLineSpacing(PanelState& panel, int delta)
{
    const std::u16string text = panel.text(PanelControl::EditLineSpac);
    const std::optional<int> shown = boxInteger(text);
    if (!shown)
        return Status::failure(notAnIntegerMessage(text));
    const std::int64_t moved = std::int64_t{*shown} + delta;
    // Only the bound in the direction of travel applies, so a box showing 100 with a delta of -10
    // becomes 90. A zero delta takes the upper branch.
    const int result = static_cast<int>(delta < 0 ? std::max<std::int64_t>(moved, kLineSpacingKeyRange.lowest)
                                                  : std::min<std::int64_t>(moved, kLineSpacingKeyRange.highest));
    if (result != *shown)
        showInBox(panel, PanelControl::EditLineSpac, result);
    return Status::success();
}

void stepFontSize(ReadingState& state, PanelState& panel, int delta)
{
    // Plain int arithmetic, bounded only on the side of delta. Writing the box runs its change
    // handler after FontSize is already set.
    state.FontSize = delta < 0 ? std::max(state.FontSize + delta, kFontSizeKeyRange.lowest)
                               : std::min(state.FontSize + delta, kFontSizeKeyRange.highest);
    showInBox(panel, PanelControl::LabeledEditFontSize, state.FontSize);
}

} // namespace wenlark
