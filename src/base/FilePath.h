#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace wenlark {

// A path made once where it comes in (the program folder, a folder listing,
// a dialog, the command line, a drop) and carried from there: the bytes the
// file system knows it by, the program's UTF-16 spelling of it (FileNames.h:
// each byte that is not part of a UTF-8 character is U+DC00 + byte), which
// the settings file and the lists keep, and the text the user reads, where a
// part that was not UTF-8 is read as CP936.
class FilePath {
public:
    FilePath() = default;
    // A path as the system handed it over.
    static FilePath fromNative(std::string_view bytes);
    // A path in the program's spelling, as the settings file and the lists keep it.
    static FilePath fromText(std::u16string_view text);

    const std::string& native() const { return m_native; }
    std::filesystem::path fileSystemPath() const { return std::filesystem::path(m_native); }
    const std::u16string& text() const { return m_text; }
    const std::u16string& displayed() const { return m_displayed; }
    bool empty() const { return m_native.empty() && m_text.empty(); }

    // An entry of this folder, named as the system names it. A folder's path
    // ends in "/"; an entry that is a folder again gets its "/" from
    // `trailing`. Only the new part is converted: a character never spans the
    // "/" between two parts.
    FilePath entry(std::string_view nativeName, std::string_view trailing = {}) const;

    friend bool operator==(const FilePath& a, const FilePath& b) { return a.m_native == b.m_native; }

private:
    std::string m_native;
    std::u16string m_text;
    std::u16string m_displayed;
};

} // namespace wenlark
