/*
 * Maps each WheelTarget to the control name kept as its text and back, through one table searched
 * in order both ways. The table holds each of the twenty enumerators once, under a distinct name,
 * so a name and its enumerator round-trip.
 */
#include "settings/WheelTarget.h"

#include <array>
#include <utility>

namespace wenlark {
namespace {

// The empty name pairs with None, so wheelTargetNamed of an empty name gives None rather than
// nothing. Names are compared exactly, case included.
constexpr std::array kNames = {
    std::pair{WheelTarget::None, std::u16string_view(u"")},
    std::pair{WheelTarget::FileListBox1, std::u16string_view(u"FileListBox1")},
    std::pair{WheelTarget::FileListBox2, std::u16string_view(u"FileListBox2")},
    std::pair{WheelTarget::LabeledEditFontSize, std::u16string_view(u"LabeledEditFontSize")},
    std::pair{WheelTarget::EditWordSpace, std::u16string_view(u"EditWordSpace")},
    std::pair{WheelTarget::EditLineSpac, std::u16string_view(u"EditLineSpac")},
    std::pair{WheelTarget::LabeledEditBrightness, std::u16string_view(u"LabeledEditBrightness")},
    std::pair{WheelTarget::CheckBoxContrast, std::u16string_view(u"CheckBoxContrast")},
    std::pair{WheelTarget::CheckBoxAutoLab, std::u16string_view(u"CheckBoxAutoLab")},
    std::pair{WheelTarget::FontEngine1, std::u16string_view(u"FontEngine1")},
    std::pair{WheelTarget::FontEngine2, std::u16string_view(u"FontEngine2")},
    std::pair{WheelTarget::FontEngine3, std::u16string_view(u"FontEngine3")},
    std::pair{WheelTarget::TrackBarSpace, std::u16string_view(u"TrackBarSpace")},
    std::pair{WheelTarget::BitBtn1, std::u16string_view(u"BitBtn1")},
    std::pair{WheelTarget::TabSheet0, std::u16string_view(u"TabSheet0")},
    std::pair{WheelTarget::TabSheet1, std::u16string_view(u"TabSheet1")},
    std::pair{WheelTarget::ChkBoxHalfPage, std::u16string_view(u"ChkBoxHalfPage")},
    std::pair{WheelTarget::ChkPageNubShow, std::u16string_view(u"ChkPageNubShow")},
    std::pair{WheelTarget::PageControl1, std::u16string_view(u"PageControl1")},
    std::pair{WheelTarget::Form1, std::u16string_view(u"Form1")},
};

} // namespace

std::u16string_view wheelTargetName(WheelTarget target)
{
    for (const auto& [value, name] : kNames) {
        if (value == target)
            return name;
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; it gives
    // the same empty text as None.
    return {};
}

std::optional<WheelTarget> wheelTargetNamed(std::u16string_view name)
{
    for (const auto& [value, spelling] : kNames) {
        if (spelling == name)
            return value;
    }
    // No row matched: a different case or a control's own name, such as ChkBoxTopSpace, is no
    // target name here.
    return std::nullopt;
}

} // namespace wenlark
