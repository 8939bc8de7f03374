#pragma once

#include <QImage>
#include <QSize>
#include <vector>

#include "base/RgbPicture.h"

namespace wenlark {

// The background picture scaled to the window once per size, and the tile
// pixmap once per picture.
class BackgroundCache {
public:
    // Forget what was made from the pictures (they were rebuilt).
    void invalidate() { m_entries.clear(); }
    const QImage& stretched(const RgbPicture& picture, QSize size);
    const QImage& tile(const RgbPicture& picture);

private:
    struct Entry {
        const RgbPicture* picture;
        QSize size; // empty for the tile
        QImage image;
    };
    std::vector<Entry> m_entries;
};

} // namespace wenlark
