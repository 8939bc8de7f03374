/*
 * Counts one program start: the stored run count plus one is kept and queued as a single edit;
 * keyHintsOff is set from the 34th start on.
 */
#include "settings/ProgramStarts.h"

#include "settings/SettingKeys.h"

namespace wenlark {

ProgramStart countProgramStart(IniFile& file)
{
    // The sum is taken in long long, so a stored INT_MAX plus one does not overflow and the clamp
    // keeps it at INT_MAX.
    const int runCount = clampSetting(kRunCount, static_cast<long long>(readNumber(file, kRunCount)) + 1);
    const IniEdit edit = numberEdit(kRunCount, runCount);
    return ProgramStart{.runCount = runCount,
                        .keyHintsOff = runCount > kHintsOffAfterStarts,
                        .written = file.applyInBackground({&edit, 1})};
}

} // namespace wenlark
