#include "document/SettingsBookName.h"

#include "base/FileNames.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool isEndBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

} // namespace

std::u16string lastFileName(std::u16string_view bookName)
{
    // A name that is not UTF-8 is kept as what it reads as in CP936.
    std::u16string name = displayedFileName(bookName);
    for (size_t i = 0; i < name.size(); ++i) {
        char16_t& unit = name[i];
        if (unit == u'\r' || unit == u'\n') {
            unit = kReplacement;
        } else if (isHighSurrogate(unit) && i + 1 < name.size() && isLowSurrogate(name[i + 1])) {
            ++i; // a whole pair
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            unit = kReplacement;
        }
    }
    return name;
}

std::u16string settingsBookName(std::u16string_view bookName)
{
    std::u16string section = lastFileName(bookName);
    // Only the outermost blank goes: the one inside it is no longer at an end.
    if (!section.empty() && isEndBlank(section.front()))
        section.front() = kReplacement;
    if (!section.empty() && isEndBlank(section.back()))
        section.back() = kReplacement;
    return section;
}

} // namespace wenlark
