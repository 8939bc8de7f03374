#include "settings/StyleKeys.h"

#include <algorithm>
#include <string>

namespace wenlark {

std::u16string styleKey(std::u16string_view name, int slot)
{
    const std::u16string digits = u"0" + numberText(slot);
    return std::u16string(name) + digits.substr(digits.size() - 2);
}

int defaultFontSize(int slot)
{
    return 28 - ((slot + 1) / 2) * 3;
}

int clampTo(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

std::u16string numberText(int value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace wenlark
