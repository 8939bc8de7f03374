#pragma once

#include <string>

#include "base/FilePath.h"
#include "base/Status.h"
#include "document/DocumentHost.h"
#include "document/ReadingState.h"
#include "settings/PanelState.h"

namespace wenlark {

// Makes the chosen picture the current slot's picture.
// The chosen file is decoded first; only a picture that decodes is copied
// over the slot's file (Jpg/StyleN.jpeg, written through a temporary file so
// the slot never holds a cut file), becomes the slot's picture and working
// bitmap, and is brightened by `prepareBackground`. A picture that does not
// decode or cannot be copied is returned as a failure naming the file, and the
// slot keeps its picture, bitmap and file. No selection or a file that no
// longer exists does nothing. The window reloads the slot's thumbnail after a
// success.
Status chooseBackground(ReadingState& state, PanelState& panel, DocumentHost& host, const FilePath& selected,
                        int localHour);

} // namespace wenlark
