#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Colour.h"
#include "base/RgbPicture.h"
#include "base/Status.h"

namespace wenlark {

// The current picture stretched to the window, saved so that the next start
// shows it without widening and scaling the picture again. It is the image a
// scaling of that picture would make only while the picture file holds the
// same bytes and the same libraries, on the same processor, make it (`maker`
// names them); the saved copy carries both and is used only when both match.
// It lives in the program folder's cache folder; deleting it loses nothing.
struct SnapshotShape {
    int pageWidth = 0; // the window's inside in page pixels
    int pageHeight = 0;
    int ratioThousandths = 1000; // device pixels per page pixel, times 1000
    int deviceWidth = 0;
    int deviceHeight = 0;

    bool operator==(const SnapshotShape&) const = default;
};

// What the picture's pixels are known by before they are decoded: its size
// and its background colour (the mean `backgroundColour` takes). With the
// snapshot, a start that keeps the window's size never decodes the picture.
struct PictureSummary {
    int width = 0;
    int height = 0;
    Rgb colour;

    bool operator==(const PictureSummary&) const = default;
};

struct BackgroundSnapshot {
    PictureSummary picture;
    SnapshotShape shape;
    PixelBuffer pixels; // rows of 4-byte pixels in the window's format, no padding
};

inline constexpr std::u16string_view kBackgroundSnapshotName = u"background";

// None when there is no such file, it is damaged, or it was made from other
// bytes or by another maker.
std::optional<BackgroundSnapshot> readBackgroundSnapshot(const std::u16string& path, std::string_view pictureBytes,
                                                         std::string_view maker);

// Replaces the file in one step, making its folder if needed; `pixels` holds
// shape.deviceWidth × shape.deviceHeight × 4 bytes.
Status writeBackgroundSnapshot(const std::u16string& path, std::string_view pictureBytes, std::string_view maker,
                               const PictureSummary& picture, const SnapshotShape& shape, std::string_view pixels);

} // namespace wenlark
