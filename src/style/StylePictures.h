#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/FilePath.h"
#include "base/RgbPicture.h"
#include "document/ReadingState.h"
#include "style/PictureStore.h"

namespace wenlark {

// The folder "Jpg" of the program folder, found without regard to case (the
// program spells it "Jpg" and "JPG"), as its real path ending in "/".
std::optional<FilePath> findPictureFolder(const FilePath& programFolder);
std::optional<std::u16string> findPictureFolder(const std::u16string& appDir);

// "Style" + slot + ".jpeg" inside the picture folder, matched without regard
// to case, as its real path.
std::optional<FilePath> findStylePicture(const FilePath& programFolder, int slot);
std::optional<std::u16string> findStylePicture(const std::u16string& appDir, int slot);

// The path of a slot's picture file: the file found, else where it belongs
// (the real picture folder, or "Jpg/" when there is none) + "StyleN.jpeg".
FilePath stylePictureFile(const FilePath& programFolder, int slot);
std::u16string stylePicturePath(const std::u16string& appDir, int slot);

// The start-up checks of the picture folder and the twelve style pictures.
enum class PictureFolderCheck { Complete, MissingFolder, MissingPicture };
PictureFolderCheck checkStylePictures(const std::u16string& appDir);
// What start-up shows before it ends; empty for Complete.
std::u16string pictureFolderMessage(PictureFolderCheck check, const std::u16string& appDir);

// The picture loading step of start-up: a fresh PictureStore in StyleJpegs
// and each StyleTiled read from "Page"/PicTileNN. No picture is decoded here:
// a slot's picture is decoded when the slot first becomes current, and a file
// that does not decode is reported then.
void loadStylePictures(ReadingState& state);

// The picture of the slot the settings file of `appDir` names as current,
// read (and decoded) ahead of the window; safe on any thread.
DecodedPicture readCurrentStylePicture(const std::u16string& appDir);
DecodedPicture decodeCurrentStylePicture(const std::u16string& appDir);

// The state's picture store, made empty if it has none yet.
PictureStore& stylePictureStore(ReadingState& state);

} // namespace wenlark
