#include "style/PictureRestore.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/AtomicFile.h"
#include "base/FileDescriptor.h"
#include "base/FileMessages.h"
#include "base/Utf.h"
#include "settings/StyleKeys.h"
#include "style/StylePictures.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;

constexpr size_t kCopyChunk = 1 << 16;

// Through the atomic writer: an interrupted copy never stands as a picture
// that cannot be decoded, and a temporary file left by a crash is swept at
// the next start like any other.
Status copyInPlace(const std::u16string& from, const std::u16string& to)
{
    FileDescriptor source(::open(toPath(from).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!source.isOpen() || ::fstat(source.get(), &info) != 0)
        return Status::failure(cannotCreateFileMessage(to, errno), errno);
    AtomicFileWriter copy(to);
    // The installed picture is read-only; the user's copy is theirs to replace.
    if (Status opened = copy.open((info.st_mode & 07777) | S_IRUSR | S_IWUSR); !opened.ok())
        return opened;
    std::string chunk(kCopyChunk, '\0');
    for (;;) {
        const ssize_t got = readFully(source.get(), chunk.data(), chunk.size());
        if (got < 0)
            return Status::failure(cannotCreateFileMessage(to, errno), errno);
        if (got == 0)
            break;
        if (Status appended = copy.append(std::string_view(chunk.data(), static_cast<size_t>(got))); !appended.ok())
            return appended;
    }
    return copy.commit();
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
