#include "style/PictureRestore.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include <unistd.h>

#include "base/FileMessages.h"
#include "base/Utf.h"
#include "settings/StyleKeys.h"
#include "style/StylePictures.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;

// Through a hidden file renamed into place: an interrupted copy never stands
// as a picture that cannot be decoded.
Status copyInPlace(const std::u16string& from, const std::u16string& to)
{
    const fs::path target = toPath(to);
    std::string hiddenName = ".";
    hiddenName += target.filename().string() + "." + std::to_string(getpid()) + ".copy";
    const fs::path partial = target.parent_path() / hiddenName;
    std::error_code error;
    fs::copy_file(toPath(from), partial, fs::copy_options::overwrite_existing, error);
    // The installed picture is read-only; the user's copy is theirs to replace.
    if (!error)
        fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
    if (!error)
        fs::rename(partial, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return Status::failure(cannotCreateFileMessage(to, error.value()), error.value());
    }
    return Status::success();
}

} // namespace

Status restoreMissingStylePictures(const std::u16string& appDir, const std::u16string& source)
{
    if (!findPictureFolder(source))
        return Status::success();
    if (!findPictureFolder(appDir)) {
        std::error_code error;
        fs::create_directory(toPath(appDir + u"Jpg"), error);
        if (error)
            return Status::failure(cannotCreateFileMessage(appDir + u"Jpg/", error.value()), error.value());
    }
    for (int slot = 1; slot <= kStyleCount; ++slot) {
        if (findStylePicture(appDir, slot))
            continue;
        const std::optional<std::u16string> installed = findStylePicture(source, slot);
        if (!installed)
            continue;
        if (Status copied = copyInPlace(*installed, stylePicturePath(appDir, slot)); !copied.ok())
            return copied;
    }
    return Status::success();
}

} // namespace wenlark
