#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace wenlark::test {

// Every "Key=Value" line of a settings file as "Section/Key=Value", in file
// order, so a test sees each key's exact spelling and nothing it did not expect.
inline std::vector<std::string> iniEntries(const std::filesystem::path& path)
{
    std::vector<std::string> entries;
    std::istringstream lines(readBytes(path));
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with('[') && line.ends_with(']'))
            section = line.substr(1, line.size() - 2);
        else if (line.find('=') != std::string::npos)
            entries.push_back(section + "/" + line);
    }
    return entries;
}

} // namespace wenlark::test
