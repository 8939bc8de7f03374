#include "settings/StyleKeys.h"

#include "base/Utf.h"

#include <algorithm>
#include <string>

namespace wenlark {

std::u16string styleKey(std::u16string_view name, int slot)
{
    // Slots are 1..12, so two digits are "0" and the digit, or the number itself.
    std::u16string key(name);
    if (slot >= 0 && slot < 10)
        key += u'0';
    key += decimalText(slot);
    return key;
}

int defaultFontSize(int slot)
{
    return 28 - ((slot + 1) / 2) * 3;
}

int clampTo(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

} // namespace wenlark
