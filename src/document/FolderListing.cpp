/*
 * Lists a folder's entries for the file lists and matches names against ";"-separated masks. A
 * mask is split into UTF-8 patterns that fnmatch tests without regard to case. listFolder gathers
 * native names with a folder flag, sorts them, and turns them back into UTF-16 names that keep
 * bytes which are not UTF-8.
 */
#include "document/FolderListing.h"

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>
#include <strings.h>
#include <system_error>

#include "base/FileNames.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

std::vector<std::string> maskPatterns(std::u16string_view mask)
{
    std::vector<std::string> patterns;
    size_t start = 0;
    // The loop runs once past the last ";" so that the final piece is taken. Empty pieces are
    // skipped: "*.txt;;*.log;" gives two patterns, and an empty mask gives none, which matches no
    // name.
    while (start <= mask.size()) {
        const size_t end = std::min(mask.find(u';', start), mask.size());
        if (end > start)
            patterns.push_back(toUtf8(mask.substr(start, end - start)));
        start = end + 1;
    }
    return patterns;
}

bool matchesAny(const std::string& name, const std::vector<std::string>& patterns)
{
    return std::any_of(patterns.begin(), patterns.end(), [&name](const std::string& pattern) {
        // FNM_PERIOD keeps a wildcard from matching a leading ".".
        return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0;
    });
}

} // namespace

bool matchesMask(std::u16string_view name, std::u16string_view mask)
{
    return matchesAny(toUtf8(name), maskPatterns(mask));
}

std::vector<FolderEntry> listFolder(const std::u16string& folder, std::u16string_view mask, bool withFolders)
{
    const std::vector<std::string> patterns = maskPatterns(mask);
    std::vector<std::pair<std::string, bool>> found;
    std::error_code error;
    std::filesystem::directory_iterator entries(toPath(folder), error);
    // An error in opening or advancing the iterator ends the loop, and the names gathered so far
    // are still listed.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.empty() || name.front() == '.')
            continue;
        std::error_code typeError;
        // Follows links, so a linked book or folder is listed as what it points to.
        if (entries->is_directory(typeError)) {
            if (withFolders)
                found.emplace_back(name, true);
        } else if (matchesAny(name, patterns)) {
            found.emplace_back(name, false);
        }
    }
    // Folders sort before files. Within each group names are compared with case folded, and a byte
    // comparison breaks ties such as "A.txt" against "a.txt", so the order is total.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second)
            return a.second;
        const int folded = strcasecmp(a.first.c_str(), b.first.c_str());
        return folded != 0 ? folded < 0 : a.first < b.first;
    });
    std::vector<FolderEntry> listed;
    listed.reserve(found.size());
    for (const auto& [name, isFolder] : found)
        listed.push_back(FolderEntry{fromNativePath(name), isFolder});
    return listed;
}

} // namespace wenlark
