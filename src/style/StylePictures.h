#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/ReadingState.h"
#include "base/RgbPicture.h"

namespace wenlark {

// The folder "Jpg" of the program folder, found without regard to case (the
// program spells it "Jpg" and "JPG"), as its real path ending in "/".
std::optional<std::u16string> findPictureFolder(const std::u16string& appDir);

// "Style" + slot + ".jpeg" inside the picture folder, matched without regard
// to case, as its real path.
std::optional<std::u16string> findStylePicture(const std::u16string& appDir, int slot);

// The path of a slot's picture file: the file found, else where it belongs
// (the real picture folder, or "Jpg/" when there is none) + "StyleN.jpeg".
std::u16string stylePicturePath(const std::u16string& appDir, int slot);

// The start-up checks of the picture folder and the twelve style pictures.
enum class PictureFolderCheck { Complete, MissingFolder, MissingPicture };
PictureFolderCheck checkStylePictures(const std::u16string& appDir);
// What start-up shows before it ends; empty for Complete.
std::u16string pictureFolderMessage(PictureFolderCheck check, const std::u16string& appDir);

// What stands in for a style picture that exists but cannot be decoded, so
// that the program stays usable: plain mid-grey, 800 x 600.
RgbPicture placeholderPicture();

// The picture loading step of start-up: decodes the twelve style pictures
// into StyleJpegs, copies them into StyleBitmaps and reads each StyleTiled
// from "Page"/PicTileNN. Returns one message, naming the file, for each
// picture that could not be decoded and was replaced by the placeholder; the
// window shows them once.
std::vector<std::u16string> loadStylePictures(ReadingState& state);

} // namespace wenlark
