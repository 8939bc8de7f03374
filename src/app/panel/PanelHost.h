#pragma once

#include <string>

#include "base/Status.h"
#include "document/ReadingState.h"
#include "settings/PanelState.h"

namespace wenlark {

// What the settings panel's pages ask of the reading window. The pages show
// the panel's live values and hand every action to the window, which owns
// the operations.
class PanelHost {
public:
    virtual ~PanelHost() = default;

    virtual ReadingState& mutableReadingState() = 0;
    virtual PanelState& panelState() = 0;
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
