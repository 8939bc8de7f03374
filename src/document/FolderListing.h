#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wenlark {

// One entry of a file list: a sub-folder, shown bracketed, or a file. The
// name keeps the bytes of a name that is not UTF-8 (FileNames.h).
struct FolderEntry {
    std::u16string name;
    bool isFolder = false;
    friend bool operator==(const FolderEntry&, const FolderEntry&) = default;
};

// Whether a file name matches a mask of patterns separated by ";" ("*.txt;*.log;"),
// without regard to case, as the lists have always matched.
bool matchesMask(std::u16string_view name, std::u16string_view mask);

// What a file list shows for a folder: its sub-folders, then its files that
// match the mask, each group by name without regard to case. Hidden entries
// (a leading ".") are left out; a folder that cannot be read lists nothing.
std::vector<FolderEntry> listFolder(const std::u16string& folder, std::u16string_view mask, bool withFolders);

} // namespace wenlark
