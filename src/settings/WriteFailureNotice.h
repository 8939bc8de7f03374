#pragma once

#include <cstdint>
#include <string>

#include "base/Status.h"

namespace wenlark {

// Decides which failures reach an error box. A full disk or a read-only
// program folder refuses every page turn's write; one box says so, and the
// next comes only after a write of the settings file has gone through again.
// Every other failure is shown each time.
class WriteFailureNotice {
public:
    explicit WriteFailureNotice(std::u16string settingsPath);

    // `storedWrites` is the settings file's count of replacements so far
    // (IniFile::storedWrites()).
    bool shouldShow(const Status& status, std::uint64_t storedWrites);

private:
    bool isSettingsWriteFailure(const Status& status) const;

    std::u16string m_refusal; // "Unable to write to <path>"
    bool m_shown = false;
    std::uint64_t m_storedWhenShown = 0;
};

} // namespace wenlark
