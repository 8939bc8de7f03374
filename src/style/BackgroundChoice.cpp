#include "style/BackgroundChoice.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "base/Utf.h"
#include "settings/StyleKeys.h"
#include "style/BackgroundBrightness.h"
#include "style/Jpeg.h"
#include "style/StylePictures.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;

bool writeFully(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Replaces the content of `target` in one step: the bytes go to a new file in
// the same folder, reach the disk, and are renamed over the target. The
// temporary name does not end in ".jpg", so the background list never shows it.
Status replaceFileContent(const std::u16string& target, std::string_view bytes)
{
    const auto failure = [&target](int error) {
        return Status::failure(u"Cannot create file \"" + target + u"\". " + fromUtf8(std::strerror(error)));
    };
    const fs::path targetPath = toPath(target);
    const std::string prefix = ".wenlark-picture-" + std::to_string(::getpid()) + "-";
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = targetPath.parent_path() / (prefix + std::to_string(attempt) + ".tmp");
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return failure(errno);
    const auto abandon = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        return failure(error);
    };
    if (!writeFully(fd, bytes) || ::fsync(fd) != 0)
        return abandon(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 || ::rename(temporary.c_str(), targetPath.c_str()) != 0)
        return abandon(errno);
    return Status::success();
}

} // namespace

Status chooseBackground(ReadingState& state, PanelState& panel, DocumentHost& host,
                         const std::u16string& selectedPath, int localHour)
{
    std::error_code error;
    if (selectedPath.empty() || !fs::is_regular_file(toPath(selectedPath), error))
        return Status::success();

    // The bytes that are decoded are the bytes that are copied, so the slot
    // never receives a file other than the one checked.
    std::string bytes;
    if (Status read = readFileBytes(selectedPath, bytes); !read.ok())
        return read;
    RgbPicture picture;
    if (Status decoded = decodeJpegBytes(bytes, selectedPath, picture); !decoded.ok())
        return decoded;

    const int slot = clampTo(state.StyleIndex, 1, kStyleCount);
    const std::u16string target = stylePicturePath(state.AppDir, slot);
    if (Status copied = replaceFileContent(target, bytes); !copied.ok())
        return copied;

    state.BackgroundPath = target;
    state.StyleBitmaps[slot] = picture;
    state.StyleJpegs[slot] = std::move(picture);
    return prepareBackground(state, panel, host, localHour);
}

} // namespace wenlark
