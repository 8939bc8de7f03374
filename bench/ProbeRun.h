#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <spawn.h>
#include <sys/wait.h>

namespace wenlark::bench {

// The peak resident size in KiB of a fresh memory probe that opens `book`,
// reporting through a file in `folder`; 0, with the benchmark marked, when
// the probe could not run or said nothing.
inline long probePeakResidentKiB(benchmark::State& state, const std::filesystem::path& book,
                                 const std::filesystem::path& folder)
{
    const std::string probe = WENLARK_MEMORY_PROBE;
    const std::string path = book.string();
    const std::string output = (folder / "peak.txt").string();
    std::remove(output.c_str());
    const char* argv[] = {probe.c_str(), path.c_str(), output.c_str(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, probe.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        state.SkipWithError("could not start the memory probe");
        return 0;
    }
    int status = 0;
    waitpid(child, &status, 0);
    long peakKiB = 0;
    std::ifstream(output) >> peakKiB;
    if (peakKiB <= 0)
        state.SkipWithError("the memory probe reported nothing");
    return peakKiB;
}

} // namespace wenlark::bench
