#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "base/IniFile.h"
#include "base/Status.h"
#include "document/CharacterSets.h"
#include "settings/StyleKeys.h"

namespace wenlark {

enum class SettingType { Text, Integer, Flag };

// A style setting's key is its name followed by the slot in two digits ("Size03").
enum class KeyScope { Program, Style };

// One setting of Wenlark.ini: where it lives, its default and its range.
// Loading, saving and clamping all read the declaration, so a key is spelled once.
struct Setting {
    std::u16string_view section;
    std::u16string_view key;
    SettingType type = SettingType::Integer;
    KeyScope scope = KeyScope::Program;
    std::u16string_view textDefault = {};
    bool flagDefault = false;
    int numberDefault = 0;                  // as the file holds it
    int (*slotDefault)(int slot) = nullptr; // replaces numberDefault when set
    int minimum = std::numeric_limits<int>::min();
    int maximum = std::numeric_limits<int>::max();
    int storedOffset = 0; // the file holds the value plus this
};

// A range of values, both ends included.
struct ValueRange {
    int lowest = 0;
    int highest = 0;
};

// The smallest window the page is laid out for, unless the screen is smaller;
// also the size of a window the file does not describe.
inline constexpr int kMinimumWindowWidth = 800;
inline constexpr int kMinimumWindowHeight = 600;

// clang-format off
// Sections are matched without regard to case, so one "Save" also finds the "save" some files hold.
inline constexpr Setting kFileMask{.section = u"FileList", .key = u"Mask", .type = SettingType::Text,
                                   .textDefault = DefaultFileMask};
inline constexpr Setting kLastFile{.section = u"Save", .key = u"LastFile", .type = SettingType::Text};
inline constexpr Setting kStyleInUse{
    .section = u"Style", .key = u"use", .numberDefault = 1, .minimum = 1, .maximum = kStyleCount};
inline constexpr Setting kRunCount{.section = u"Regist", .key = u"RunCount"};

// The window's outer rectangle in the normal state, and the state at the last shutdown.
inline constexpr Setting kWindowX{.section = u"Wind", .key = u"X", .numberDefault = 128};
inline constexpr Setting kWindowY{.section = u"Wind", .key = u"Y", .numberDefault = 64};
inline constexpr Setting kWindowWidth{.section = u"Wind", .key = u"W", .numberDefault = kMinimumWindowWidth};
inline constexpr Setting kWindowHeight{.section = u"Wind", .key = u"H", .numberDefault = kMinimumWindowHeight};
inline constexpr Setting kWindowMode{.section = u"Wind", .key = u"S", .numberDefault = 0};

inline constexpr Setting kFontName{.section = u"Font", .key = u"Name", .type = SettingType::Text,
                                   .scope = KeyScope::Style, .textDefault = u"楷体"};
inline constexpr Setting kFontSize{.section = u"Font", .key = u"Size", .scope = KeyScope::Style,
                                   .slotDefault = defaultFontSize, .minimum = 9, .maximum = 72};
inline constexpr Setting kFontEngine{.section = u"Font", .key = u"Engine", .scope = KeyScope::Style,
                                     .numberDefault = 2, .minimum = 1, .maximum = 3};
inline constexpr Setting kLowContrast{
    .section = u"Font", .key = u"LowContrast", .type = SettingType::Flag, .scope = KeyScope::Style};
// The file holds the radio item + 1.
inline constexpr Setting kSideSpacing{.section = u"Page", .key = u"SideSpacing", .scope = KeyScope::Style,
                                      .numberDefault = 1, .minimum = 0, .maximum = 1, .storedOffset = 1};
inline constexpr Setting kPageSpace{.section = u"Page", .key = u"PageSpace", .scope = KeyScope::Style,
                                    .numberDefault = 50, .minimum = 0, .maximum = 200};
inline constexpr Setting kTopSpace{
    .section = u"Page", .key = u"TopSpace", .type = SettingType::Flag, .scope = KeyScope::Style};
inline constexpr Setting kWordSpacing{.section = u"Page", .key = u"WordSpacing", .scope = KeyScope::Style,
                                      .numberDefault = 5, .minimum = 0, .maximum = 20};
inline constexpr Setting kLineSpacing{.section = u"Page", .key = u"LineSpacing", .scope = KeyScope::Style,
                                      .numberDefault = 50, .minimum = 0, .maximum = 100};
inline constexpr Setting kPageNumberShown{.section = u"Page", .key = u"PageNumbShow", .type = SettingType::Flag,
                                          .scope = KeyScope::Style, .flagDefault = true};
inline constexpr Setting kAutoLabels{.section = u"Page", .key = u"AutoLab", .type = SettingType::Flag,
                                     .scope = KeyScope::Style, .flagDefault = true};
inline constexpr Setting kBrightness{.section = u"Page", .key = u"Brightness", .scope = KeyScope::Style,
                                     .numberDefault = 0, .minimum = -10, .maximum = 10};
// Read for all twelve slots at start-up; the program never writes it.
inline constexpr Setting kPictureTiled{.section = u"Page", .key = u"PicTile", .scope = KeyScope::Style,
                                       .numberDefault = 0, .minimum = 0, .maximum = 1};
// clang-format on

// The font size pages are drawn in: the file may hold sizes from 9, which are
// held to this when they are used.
inline constexpr ValueRange kFontSizeInUse{.lowest = 12, .highest = kFontSize.maximum};
// The steps of [ and ] stop inside this, and so do those of - and = for the line spacing.
inline constexpr ValueRange kFontSizeKeyRange{.lowest = 20, .highest = 50};
inline constexpr ValueRange kLineSpacingKeyRange{.lowest = 20, .highest = 70};

// The key as the file spells it; the slot matters only for a style setting.
std::u16string settingKey(const Setting& setting, int slot = 0);

// Limits a value, given as wide as needed, to the setting's range.
int clampSetting(const Setting& setting, long long value);

// A missing or unreadable value gives the default; integers lose the stored
// offset and are clamped, in arithmetic that cannot overflow.
std::u16string readText(const IniFile& file, const Setting& setting, int slot = 0);
int readNumber(const IniFile& file, const Setting& setting, int slot = 0);
bool readFlag(const IniFile& file, const Setting& setting, int slot = 0);

// A number gains the stored offset, held to the int range.
IniEdit textEdit(const Setting& setting, std::u16string_view value, int slot = 0);
IniEdit numberEdit(const Setting& setting, int value, int slot = 0);
IniEdit flagEdit(const Setting& setting, bool value, int slot = 0);
Status writeNumber(IniFile& file, const Setting& setting, int value, int slot = 0);

} // namespace wenlark
