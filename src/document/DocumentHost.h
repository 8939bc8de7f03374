#pragma once

#include <string>
#include <string_view>

#include "base/Status.h"

namespace wenlark {

// What the document's operations ask of the window around them. The window
// implements it; the tests record the calls.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    virtual void showTitle(const std::u16string& title) = 0;
    // Runs the whole paint pass before returning.
    virtual void repaint() = 0;
    virtual void showBookmarkBar() = 0;
    // Writes every setting to the settings file (saveSettings).
    virtual Status saveAllSettings() = 0;
    // Points the book list at a folder with a mask and has it read the folder again.
    virtual void showBookList(const std::u16string& folder, std::u16string_view mask) = 0;
    // The open book is another one now, or none: work on the last one stops.
    virtual void openBookChanged() {}
};

} // namespace wenlark
