#pragma once

#include <string>

#include "settings/PanelState.h"
#include "settings/WheelTarget.h"

namespace wenlark {

// What the settings panel's pages ask of the reading window: the live values
// they show, the wheel target the pointer sets, the folder they list, and
// the actions they hand over to the window, which owns the operations.
class PanelHost {
public:
    virtual ~PanelHost() = default;

    virtual PanelState& panelState() = 0;
    // The pointer or the focus entered a control: what the wheel and the step keys adjust.
    virtual void setWheelTarget(WheelTarget target) = 0;
    // Where the books and the style pictures are.
    virtual const std::u16string& programFolder() const = 0;
    // The book list's entry was clicked or Enter was pressed on it.
    virtual void openChosenBook(const std::u16string& path) = 0;
    // The picture list's entry was clicked.
    virtual void chooseBackgroundPicture(const std::u16string& path) = 0;
    // A thumbnail was clicked.
    virtual void selectStyle(int slot) = 0;
    // The font button was clicked.
    virtual void chooseFont() = 0;
    // "打开其他文件…" was clicked: a book from anywhere.
    virtual void openOtherBook() = 0;
};

} // namespace wenlark
