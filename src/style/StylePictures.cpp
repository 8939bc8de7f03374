/*
 * Finds the picture folder "Jpg" and the "StyleN.jpeg" pictures inside the program folder
 * regardless of ASCII case, builds the paths where missing ones belong, and runs the start-up
 * check and its message. Every lookup goes through findIgnoringCase, which tries the exact
 * spelling first and scans the folder only when that fails. Start-up makes an empty PictureStore
 * and reads each slot's tiling setting. The current slot's picture can be read, or read and
 * decoded, from the settings file's slot alone, before any ReadingState exists.
 */
#include "style/StylePictures.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "base/Utf.h"
#include "settings/ProgramFolder.h"
#include "settings/SettingKeys.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;

enum class EntryKind { Folder, File };

bool isKind(const fs::path& path, EntryKind kind)
{
    std::error_code error;
    // The error_code overloads make an entry that cannot be examined count as not of the kind
    // instead of throwing.
    return kind == EntryKind::Folder ? fs::is_directory(path, error) : fs::is_regular_file(path, error);
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // Only ASCII letters fold, so the bytes of a multi-byte UTF-8 name must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The entry of `folder` named `name` in any case, a folder's path ending in
// "/". The spelling asked for wins when several spellings exist side by side;
// otherwise the first in name order, so the choice does not depend on the
// order the folder is read in.
std::optional<FilePath> findIgnoringCase(const FilePath& folder, const std::string& name, EntryKind kind)
{
    const std::string_view trailing = kind == EntryKind::Folder ? "/" : "";
    const fs::path where = folder.fileSystemPath();
    // Trying the exact spelling first lets it win over other spellings without reading the folder
    // at all.
    if (isKind(where / name, kind))
        return folder.entry(name, trailing);
    std::optional<std::string> best;
    std::error_code error;
    // A folder that cannot be opened gives no entries, so the result is none; an error partway
    // through ends the scan with the best match found so far.
    for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        // Names compare byte by byte, so when "jpg" is asked for and both "JPG" and "Jpg" exist,
        // "JPG" wins because 'P' (0x50) sorts before 'p' (0x70).
        if (equalIgnoringAsciiCase(entry, name) && isKind(it->path(), kind) && (!best || entry < *best))
            best = entry;
    }
    if (!best)
        return std::nullopt;
    return folder.entry(*best, trailing);
}

std::optional<std::u16string> textOf(const std::optional<FilePath>& path)
{
    if (!path)
        return std::nullopt;
    return path->text();
}

std::string styleFileName(int slot)
{
    // For example, slot 3 gives "Style3.jpeg".
    return "Style" + std::to_string(slot) + ".jpeg";
}

} // namespace

std::optional<FilePath> findPictureFolder(const FilePath& programFolder)
{
    return findIgnoringCase(programFolder, "Jpg", EntryKind::Folder);
}

std::optional<std::u16string> findPictureFolder(const std::u16string& appDir)
{
    return textOf(findPictureFolder(FilePath::fromText(appDir)));
}

std::optional<FilePath> findStylePicture(const FilePath& programFolder, int slot)
{
    const std::optional<FilePath> folder = findPictureFolder(programFolder);
    if (!folder)
        return std::nullopt;
    return findIgnoringCase(*folder, styleFileName(slot), EntryKind::File);
}

std::optional<std::u16string> findStylePicture(const std::u16string& appDir, int slot)
{
    return textOf(findStylePicture(FilePath::fromText(appDir), slot));
}

FilePath stylePictureFile(const FilePath& programFolder, int slot)
{
    const std::optional<FilePath> folder = findPictureFolder(programFolder);
    // With no folder in any case, the path uses the exact spelling "Jpg/", which is where the
    // folder would be made.
    if (!folder)
        return programFolder.entry("Jpg", "/").entry(styleFileName(slot));
    std::optional<FilePath> found = findIgnoringCase(*folder, styleFileName(slot), EntryKind::File);
    return found ? *found : folder->entry(styleFileName(slot));
}

std::u16string stylePicturePath(const std::u16string& appDir, int slot)
{
    return stylePictureFile(FilePath::fromText(appDir), slot).text();
}

PictureFolderCheck checkStylePictures(const std::u16string& appDir)
{
    const FilePath programFolder = FilePath::fromText(appDir);
    if (!findPictureFolder(programFolder))
        return PictureFolderCheck::MissingFolder;
    bool complete = true;
    for (int slot = 1; slot <= kStyleCount; ++slot)
        complete = findStylePicture(programFolder, slot).has_value() && complete;
    return complete ? PictureFolderCheck::Complete : PictureFolderCheck::MissingPicture;
}

std::u16string pictureFolderMessage(PictureFolderCheck check, const std::u16string& appDir)
{
    // The line breaks are "\n", the line break of the message boxes here.
    switch (check) {
    case PictureFolderCheck::MissingFolder: return appDir + u"Jpg/\n目录不存在，无法读取背景文件！";
    case PictureFolderCheck::MissingPicture: return u"缺失背景文件 \n" + appDir + u"Jpg/Style1～12.jpeg ，\n请补全！";
    case PictureFolderCheck::Complete: break;
    }
    return {};
}

void loadStylePictures(ReadingState& state)
{
    // StyleTiled is indexed by slot number, from 1 to kStyleCount, matching the store's slots.
    state.StyleJpegs = std::make_shared<PictureStore>();
    for (int slot = 1; slot <= kStyleCount; ++slot)
        state.StyleTiled[slot] = readNumber(state.Settings, kPictureTiled, slot);
}

DecodedPicture readCurrentStylePicture(const std::u16string& appDir)
{
    // The function opens the settings file itself rather than using a ReadingState, so it needs
    // only the program folder.
    const IniFile settings(appDir + std::u16string(SettingsFileName));
    const int slot = readNumber(settings, kStyleInUse);
    return readPictureAhead(slot, stylePicturePath(appDir, slot));
}

DecodedPicture decodeCurrentStylePicture(const std::u16string& appDir)
{
    DecodedPicture ahead = readCurrentStylePicture(appDir);
    // The picture that readCurrentStylePicture gives is not usable until it is decoded here.
    decodeAhead(ahead);
    return ahead;
}

PictureStore& stylePictureStore(ReadingState& state)
{
    // The store is created on first use, for callers that come before loadStylePictures.
    if (!state.StyleJpegs)
        state.StyleJpegs = std::make_shared<PictureStore>();
    return *state.StyleJpegs;
}

} // namespace wenlark
