/*
 * Turns Setting declarations into file keys, reads and edits, so defaults, ranges and the stored
 * offset are applied in one place. Reads fall back to the declared default, remove the offset and
 * clamp; edits add the offset back and hold the result to int.
 */
#include "settings/SettingKeys.h"

#include <algorithm>
#include <limits>

namespace wenlark {

std::u16string settingKey(const Setting& setting, int slot)
{
    // A style setting gets its slot appended in two digits (key Size, slot 3 gives Size03); a
    // program setting ignores the slot.
    return setting.scope == KeyScope::Style ? styleKey(setting.key, slot) : std::u16string(setting.key);
}

int clampSetting(const Setting& setting, long long value)
{
    return static_cast<int>(std::clamp<long long>(value, setting.minimum, setting.maximum));
}

std::u16string readText(const IniFile& file, const Setting& setting, int slot)
{
    return file.readString(setting.section, settingKey(setting, slot), setting.textDefault);
}

int readNumber(const IniFile& file, const Setting& setting, int slot)
{
    // A per-slot default function wins over numberDefault: for kFontSize in slot 3 it gives 28 - 2
    // * 3 = 22.
    const int fallback = setting.slotDefault ? setting.slotDefault(slot) : setting.numberDefault;
    const long long stored = file.readInteger(setting.section, settingKey(setting, slot), fallback);
    // Subtracting in long long cannot overflow; SideSpacing stored as 2 gives 2 - 1 = 1, which
    // then passes the 0..1 clamp.
    return clampSetting(setting, stored - setting.storedOffset);
}

bool readFlag(const IniFile& file, const Setting& setting, int slot)
{
    return file.readBool(setting.section, settingKey(setting, slot), setting.flagDefault);
}

IniEdit textEdit(const Setting& setting, std::u16string_view value, int slot)
{
    return IniEdit::string(setting.section, settingKey(setting, slot), value);
}

IniEdit numberEdit(const Setting& setting, int value, int slot)
{
    // Widening lets value plus offset go past int; the clamp then pins it, so INT_MAX with offset
    // 1 is written as INT_MAX.
    const long long stored = static_cast<long long>(value) + setting.storedOffset;
    const long long held =
        std::clamp<long long>(stored, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return IniEdit::integer(setting.section, settingKey(setting, slot), static_cast<int>(held));
}

IniEdit flagEdit(const Setting& setting, bool value, int slot)
{
    return IniEdit::boolean(setting.section, settingKey(setting, slot), value);
}

Status writeNumber(IniFile& file, const Setting& setting, int value, int slot)
{
    const IniEdit edit = numberEdit(setting, value, slot);
    return file.apply({&edit, 1});
}

} // namespace wenlark
