#pragma once

#include <fstream>
#include <string>

namespace wenlark::bench {

// The process's peak resident size so far, in KiB (VmHWM); 0 where unknown.
inline long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

} // namespace wenlark::bench
