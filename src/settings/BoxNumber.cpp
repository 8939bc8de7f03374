#include "settings/BoxNumber.h"

#include "base/IniFile.h"

namespace wenlark {

std::optional<int> boxInteger(std::u16string_view text)
{
    // Two different defaults tell a stored value from a fallback.
    const int first = parseIniInteger(text, 0);
    if (first != 0 || parseIniInteger(text, 1) == 0)
        return first;
    return std::nullopt;
}

std::u16string notAnIntegerMessage(std::u16string_view text)
{
    std::u16string message = u"'";
    message += text;
    message += u"' is not a valid integer value.";
    return message;
}

} // namespace wenlark
