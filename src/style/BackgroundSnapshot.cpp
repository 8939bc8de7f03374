/*
 * Saves and reloads a window-sized rendering of the background as one file: a fixed header, then
 * the maker text, the picture's own bytes and the raw pixels. The reader accepts the file only
 * when every header number is in range, the size equals exactly what the header declares, and the
 * stored maker and picture bytes equal the caller's; any mismatch gives none rather than an error.
 * The writer builds the same layout through a writer whose commit replaces the file in one step.
 */
#include "style/BackgroundSnapshot.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#include "base/AtomicFile.h"
#include "base/FileDescriptor.h"
#include "base/FilePath.h"
#include "style/Jpeg.h"

namespace wenlark {
namespace {

constexpr std::string_view kMagic = "WLBGSNP2";
// A window far beyond any screen is not believed.
constexpr std::uint32_t kLargestSide = 16384;

// After the magic: the maker's and the picture's byte counts, the picture's
// width, height and colour (0xRRGGBB), then the five numbers of the snapshot;
// then the maker, the picture's bytes and the pixels.
constexpr std::size_t kFieldCount = 10;
// Eight magic bytes plus ten 32-bit fields: 48 bytes.
constexpr std::size_t kHeaderBytes = kMagic.size() + kFieldCount * sizeof(std::uint32_t);

std::uint32_t fieldAt(std::string_view file, std::size_t index)
{
    std::uint32_t value = 0;
    std::memcpy(&value, file.data() + kMagic.size() + index * sizeof value, sizeof value);
    return value;
}

} // namespace

std::optional<BackgroundSnapshot> readBackgroundSnapshot(const std::u16string& path, std::string_view pictureBytes,
                                                         std::string_view maker)
{
    FileDescriptor file(::open(FilePath::fromText(path).native().c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    std::string header(kHeaderBytes, '\0');
    // Anything that is not a regular file, is shorter than the header or lacks the magic prefix is
    // treated as no snapshot.
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        readFully(file.get(), header.data(), header.size()) != static_cast<ssize_t>(header.size()) ||
        !header.starts_with(kMagic))
        return std::nullopt;
    const std::uint32_t makerBytes = fieldAt(header, 0);
    const std::uint32_t pictureCount = fieldAt(header, 1);
    const std::uint32_t pictureWidth = fieldAt(header, 2);
    const std::uint32_t pictureHeight = fieldAt(header, 3);
    const std::uint32_t colour = fieldAt(header, 4);
    const std::uint32_t pageWidth = fieldAt(header, 5);
    const std::uint32_t pageHeight = fieldAt(header, 6);
    const std::uint32_t ratio = fieldAt(header, 7);
    const std::uint32_t deviceWidth = fieldAt(header, 8);
    const std::uint32_t deviceHeight = fieldAt(header, 9);
    const auto inRange = [](std::uint32_t side) { return side > 0 && side <= kLargestSide; };
    if (!inRange(pageWidth) || !inRange(pageHeight) || !inRange(deviceWidth) || !inRange(deviceHeight) || ratio == 0 ||
        ratio > 16000 || pictureWidth == 0 || pictureHeight == 0 || exceedsPictureLimit(pictureWidth, pictureHeight) ||
        colour > 0xFFFFFF)
        return std::nullopt;
    // Computed in 64 bits so the size sum below cannot wrap: two 32-bit byte counts plus up to
    // 16384 × 16384 × 4 pixel bytes.
    const std::uint64_t pixelBytes = std::uint64_t{deviceWidth} * deviceHeight * 4;
    // An exact size rules out truncated or padded files; for example a 10-byte maker, a 50000-byte
    // picture and a 1920 × 1080 window need 48 + 10 + 50000 + 8294400 = 8344458 bytes.
    if (static_cast<std::uint64_t>(info.st_size) !=
        kHeaderBytes + std::uint64_t{makerBytes} + pictureCount + pixelBytes)
        return std::nullopt;
    // Maker and picture bytes are read together and compared with the caller's, so a changed
    // picture file or different libraries give none.
    std::string made(std::size_t{makerBytes} + pictureCount, '\0');
    if (readFully(file.get(), made.data(), made.size()) != static_cast<ssize_t>(made.size()) ||
        std::string_view(made).substr(0, makerBytes) != maker ||
        std::string_view(made).substr(makerBytes) != pictureBytes)
        return std::nullopt;
    BackgroundSnapshot snapshot;
    // Pixel memory, which a screen's worth maps in a few page faults.
    snapshot.pixels.resize(static_cast<std::size_t>(pixelBytes));
    if (readFully(file.get(), reinterpret_cast<char*>(snapshot.pixels.data()), snapshot.pixels.size()) !=
        static_cast<ssize_t>(snapshot.pixels.size()))
        return std::nullopt;
    // The colour is unpacked from 0xRRGGBB; the range check above kept it at most 0xFFFFFF.
    snapshot.picture = {static_cast<int>(pictureWidth),
                        static_cast<int>(pictureHeight),
                        {static_cast<int>(colour >> 16), static_cast<int>((colour >> 8) & 0xFF),
                         static_cast<int>(colour & 0xFF)}};
    snapshot.shape = {static_cast<int>(pageWidth), static_cast<int>(pageHeight), static_cast<int>(ratio),
                      static_cast<int>(deviceWidth), static_cast<int>(deviceHeight)};
    return snapshot;
}

Status writeBackgroundSnapshot(const std::u16string& path, std::string_view pictureBytes, std::string_view maker,
                               const PictureSummary& picture, const SnapshotShape& shape, std::string_view pixels)
{
    const FilePath target = FilePath::fromText(path);
    std::error_code ignored; // a folder that cannot be made fails the write below
    std::filesystem::create_directories(target.fileSystemPath().parent_path(), ignored);
    // Checked before anything is written, so a mismatched buffer leaves the existing file
    // untouched.
    if (pixels.size() != static_cast<std::size_t>(shape.deviceWidth) * static_cast<std::size_t>(shape.deviceHeight) * 4)
        return Status::failure(u"The background snapshot's pixels do not fill its size");
    // Components are clamped so the packed colour never exceeds 0xFFFFFF, which the reader
    // rejects; (300, 128, -5) packs to 0xFF8000.
    const auto component = [](int value) { return static_cast<std::uint32_t>(std::clamp(value, 0, 255)); };
    const std::array<std::uint32_t, kFieldCount> fields = {
        static_cast<std::uint32_t>(maker.size()),
        static_cast<std::uint32_t>(pictureBytes.size()),
        static_cast<std::uint32_t>(picture.width),
        static_cast<std::uint32_t>(picture.height),
        component(picture.colour.red) << 16 | component(picture.colour.green) << 8 | component(picture.colour.blue),
        static_cast<std::uint32_t>(shape.pageWidth),
        static_cast<std::uint32_t>(shape.pageHeight),
        static_cast<std::uint32_t>(shape.ratioThousandths),
        static_cast<std::uint32_t>(shape.deviceWidth),
        static_cast<std::uint32_t>(shape.deviceHeight)};
    std::string header(kMagic);
    header.append(reinterpret_cast<const char*>(fields.data()), sizeof fields);
    AtomicFileWriter writer(target);
    Status status = writer.open();
    // Parts go in the order the reader expects; after the first failed append the rest are
    // skipped.
    for (const std::string_view part : {std::string_view(header), maker, pictureBytes, pixels})
        if (status.ok())
            status = writer.append(part);
    // The commit runs only when every part went in; otherwise the failure is returned without
    // replacing the file.
    return status.ok() ? writer.commit() : status;
}

} // namespace wenlark
