#pragma once

#include "base/IniFile.h"
#include "base/Status.h"

namespace wenlark {

// After this many starts the rotating key hints are off.
inline constexpr int kHintsOffAfterStarts = 33;

struct ProgramStart {
    int runCount; // the starts so far, this one included
    bool keyHintsOff;
    Status written;
};

// Counts this start in "[Regist] RunCount": the stored count plus one, held
// to the int range so a count at its maximum stays there. The write goes to
// the file's background writer when it has one: `written` then holds what was
// refused at once (a folder or file that cannot be written), and a failure of
// the replacement itself comes with the writer's failures.
ProgramStart countProgramStart(IniFile& file);

} // namespace wenlark
