#pragma once

#include <optional>

#include "base/Status.h"
#include "document/ReadingState.h"
#include "settings/PanelState.h"

namespace wenlark {

// How far the wheel and the step keys move the box the wheel target names.
struct TargetStep {
    WheelTarget target;
    PanelControl box;
    int upStep;
    int upLimit;
    int downStep;
    int downLimit;
};

// The step of a target, when it is one of the four boxes that can be stepped.
std::optional<TargetStep> targetStepFor(WheelTarget target);

enum class StepDirection { Up, Down };
// The wheel carries a step up of the brightness box into `Brightness` and a
// step down of the font-size box into `FontSize`; the keys leave that to the
// boxes' own handlers.
enum class StepSource { Key, Wheel };

// Reads the integer in the target's box, steps it and holds it to the step's
// limit, and writes it back when it differs, which runs the box's handler.
// A box holding no integer fails with "'<text>' is not a valid integer value."
// and nothing changes. A target that is no box does nothing.
Status stepTarget(ReadingState& state, PanelState& panel, StepDirection direction, StepSource source);

// Ctrl+Up/Down: `Brightness` + delta within -10..10; when that changes it, the box follows.
void stepBrightness(ReadingState& state, PanelState& panel, int delta);
// Ctrl+Left/Right: back to 0 unless it is 0 already.
void clearBrightness(ReadingState& state, PanelState& panel);
// E, D: `Brightness` + delta within -10..10; the box follows when it shows something else.
void shiftBrightness(ReadingState& state, PanelState& panel, int delta);
// C: `Brightness` 0; the box follows when it shows something else.
void zeroBrightness(ReadingState& state, PanelState& panel);

// "-" and "=": the line-spacing box ± 10, kept within 20..70 (the wheel reaches 0..100).
Status stepLineSpacing(PanelState& panel, int delta);
// "[" and "]": `FontSize` ± 2 within 20..50 (the wheel reaches 12..72); the box follows.
void stepFontSize(ReadingState& state, PanelState& panel, int delta);

} // namespace wenlark
