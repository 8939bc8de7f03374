/*
 * Builds two strings that tell builds and machines apart: the identity of the file that holds an
 * address, found with dladdr and stat, and the vector features the processor reports. Each feature
 * the processor supports is appended in a fixed order, separated by single spaces.
 */
#include "base/LibraryIdentity.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace wenlark {

std::string libraryFileIdentity(const void* address)
{
    Dl_info info{};
    struct stat status {};
    if (dladdr(address, &info) == 0 || !info.dli_fname || stat(info.dli_fname, &status) != 0)
        return {};
    // The modification time is given to the nanosecond, so a file rewritten within the same second
    // with the same size still gets another name.
    return std::string(info.dli_fname) + " " + std::to_string(status.st_size) + " " +
           std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec);
}

std::string vectorFeatures()
{
    std::string features;
    const auto add = [&features](bool present, const char* name) {
        if (present)
            features += features.empty() ? name : std::string(" ") + name;
    };
    // Fills in the processor data that the __builtin_cpu_supports checks below read.
    __builtin_cpu_init();
    add(__builtin_cpu_supports("ssse3"), "ssse3");
    add(__builtin_cpu_supports("sse4.1"), "sse4.1");
    add(__builtin_cpu_supports("avx2"), "avx2");
    add(__builtin_cpu_supports("avx512f"), "avx512f");
    add(__builtin_cpu_supports("avx512bw"), "avx512bw");
    return features;
}

} // namespace wenlark
