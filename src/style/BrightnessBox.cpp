#include "style/BrightnessBox.h"


#include "base/Utf.h"
#include "settings/BoxNumber.h"
#include "settings/SettingKeys.h"
#include "settings/StyleKeys.h"
#include "style/BackgroundBrightness.h"

namespace wenlark {

Status applyBrightnessBox(ReadingState& state, PanelState& panel, DocumentHost& host, int localHour)
{
    constexpr PanelControl box = PanelControl::LabeledEditBrightness;

    // Typing a digit in front of "-1" gives "2-1", meant as -2. Setting the
    // text runs the handler for the new text before this run goes on.
    if (const std::u16string& text = panel.text(box); text.find(u'-', 1) != std::u16string::npos)
        panel.setText(box, u"-" + text.substr(0, 1));

    // Read again: the inner run may have changed the text.
    const std::u16string text = panel.text(box);
    const std::optional<int> value = boxInteger(text);
    if (!value)
        return Status::failure(notAnIntegerMessage(text));
    const int clamped = clampTo(*value, kBrightness.minimum, kBrightness.maximum);
    if (clamped != *value)
        panel.setText(box, decimalText(clamped));
    return prepareBackground(state, panel, host, localHour);
}

bool brightnessBoxAcceptsKey(char16_t key)
{
    return key == 8 || key == 13 || key == 27 || (key >= u'0' && key <= u'9');
}

} // namespace wenlark
