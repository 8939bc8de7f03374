#pragma once

#include "base/IniFile.h"
#include "base/Status.h"

namespace wenlark {

struct ProgramStart {
    int runCount; // the starts so far, this one included
    Status written;
};

// Counts this start in "[Regist] RunCount": the stored count plus one, held
// to the int range so a count at its maximum stays there.
ProgramStart countProgramStart(IniFile& file);

} // namespace wenlark
