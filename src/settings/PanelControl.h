#pragma once

#include <cstddef>

namespace wenlark {

// Every named control of the settings panel. The first fifteen show the live
// value of a setting (the panel state holds it); the rest are named so that
// the pointer, the colours and the tests can find them. What each one is, its
// page, its colours and the handler its change runs are in the panel's
// control table (style/PanelControls.h).
enum class PanelControl {
    FileListBox1,          // text: the book list's file mask
    ButtonFont,            // text: the hint, the reading font's face
    LabeledEditFontSize,   // text
    EditWordSpace,         // text
    EditLineSpac,          // text
    LabeledEditBrightness, // text
    TrackBarSpace,         // number: the slider position, the page margin
    RadioGroupSideSpace,   // number: the chosen item, 0 or 1
    CheckBoxContrast,      // checked
    ChkBoxTopSpace,        // checked
    ChkPageNumbShow,       // checked
    CheckBoxAutoLab,       // checked
    FontEngine1,           // checked; the three engines are radio buttons
    FontEngine2,
    FontEngine3,
    // Controls that show no setting.
    LabelNotes,
    LabeledEditFontSizeLabel,
    GroupBoxRender,
    Label2_1,
    Label2_2,
    FileListBox2,
    LabeledEditBrightnessLabel,
    RadioGroupPicTile,
    ButtonOpenOther,
    BitBtn1, // the close button, outside the pages
};
inline constexpr std::size_t kPanelControlCount = static_cast<std::size_t>(PanelControl::BitBtn1) + 1;

} // namespace wenlark
