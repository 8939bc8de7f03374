#include "style/BackgroundChoice.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "base/AtomicFile.h"
#include "settings/StyleKeys.h"
#include "style/BackgroundBrightness.h"
#include "style/Jpeg.h"
#include "style/StylePictures.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;

} // namespace

Status chooseBackground(ReadingState& state, PanelState& panel, DocumentHost& host, const FilePath& selected,
                        int localHour)
{
    std::error_code error;
    if (selected.empty() || !fs::is_regular_file(selected.fileSystemPath(), error))
        return Status::success();

    // The bytes that are decoded are the bytes that are copied, so the slot
    // never receives a file other than the one checked.
    std::string bytes;
    if (Status read = readFileBytes(selected, bytes); !read.ok())
        return read;
    RgbPicture picture;
    if (Status decoded = decodeJpegBytes(bytes, selected.text(), picture); !decoded.ok())
        return decoded;

    const int slot = clampTo(state.StyleIndex, 1, kStyleCount);
    const FilePath target = stylePictureFile(FilePath::fromText(state.AppDir), slot);
    // The slot never holds a cut file, and the temporary name does not end in
    // ".jpg", so the background list never shows it.
    if (Status copied = replaceFileAtomically(target, bytes); !copied.ok())
        return copied;

    state.BackgroundPath = target.text();
    // Until the brightness pass runs (it does not when the box holds no
    // number) the working bitmap shows the new picture plain.
    applyBrightness(picture, 0, state.StyleBitmaps[slot]);
    stylePictureStore(state).replace(slot, std::move(picture));
    return prepareBackground(state, panel, host, localHour);
}

} // namespace wenlark
