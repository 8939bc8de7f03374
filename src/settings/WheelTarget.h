#pragma once

#include <optional>
#include <string_view>

namespace wenlark {

// The panel control the pointer entered last: what the wheel and the step
// keys adjust. The enumerators keep the control names the program has always
// used, and wheelTargetName() gives them as text; two names differ from the
// controls they stand for, as they always have.
enum class WheelTarget {
    None, // nothing entered yet
    FileListBox1,
    FileListBox2,
    LabeledEditFontSize,
    EditWordSpace,
    EditLineSpac,
    LabeledEditBrightness,
    CheckBoxContrast,
    CheckBoxAutoLab,
    FontEngine1,
    FontEngine2,
    FontEngine3,
    TrackBarSpace,
    BitBtn1,
    TabSheet0,
    TabSheet1,
    ChkBoxHalfPage, // the top-space check box, ChkBoxTopSpace
    ChkPageNubShow, // the page-number check box, ChkPageNumbShow
    PageControl1,   // the panel has just been shown
    Form1,          // the panel has just been hidden
};

// The target's name, empty for None. Rules such as "the digits go into a box
// whose name holds Edit" test this text.
std::u16string_view wheelTargetName(WheelTarget target);

// The target of that exact name; None for the empty name, nothing for a name
// that is no target.
std::optional<WheelTarget> wheelTargetNamed(std::u16string_view name);

} // namespace wenlark
