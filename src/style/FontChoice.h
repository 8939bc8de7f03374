#pragma once

#include <array>
#include <functional>
#include <string>

#include "base/Colour.h"
#include "base/Status.h"
#include "document/DocumentHost.h"
#include "document/ReadingState.h"
#include "layout/Canvas.h"
#include "settings/PanelState.h"

namespace wenlark {

// The colour list of the font dialog, in the order a colour is looked up.
struct NamedColour {
    const char* name;
    Rgb colour;
};
extern const std::array<NamedColour, 16> kStandardColours;
bool isStandardColour(Rgb colour);

// What the font dialog shows and gives back.
struct FontDialogChoice {
    std::u16string face;
    int size = 0; // points, not limited by the dialog
    Rgb colour;
};

// Shows the dialog with `initial` and returns its font when it closes. A
// cancelled dialog gives back what it was shown.
using FontDialogRunner = std::function<FontDialogChoice(const FontDialogChoice& initial)>;

// The colour the dialog had when it was last closed: white before its first use.
struct FontDialogMemory {
    Rgb colour{255, 255, 255};
};

// Runs the font button's dialog and takes its choice. The dialog opens on the reading font
// and on the text colour when that is a standard one (else on the colour it
// had); confirmed or not, its face, its size held to 12..72 and its standard
// colour become the reading font and text colour. The line-spacing box and the
// size box are written, which runs their handlers; the font is measured again
// and the page repainted.
Status chooseReadingFont(ReadingState& state, PanelState& panel, DocumentHost& host, TextMeasurer& measurer,
                         FontDialogMemory& memory, const FontDialogRunner& runDialog);

} // namespace wenlark
