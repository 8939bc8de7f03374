#pragma once

#include <QByteArray>
#include <QIcon>

namespace wenlark {

// The program's icon for its window, the picture of the menu entry. Its
// pixels are built into the program ready to use (data/CMakeLists.txt), so
// that the start decodes no image and looks for no image-format plugin.
QIcon programIcon();

// The icon held in `pixels`: the width and the height (native 32-bit
// integers), then the rows of 32-bit ARGB pixels. A null icon when the
// bytes do not hold a whole picture.
QIcon iconFromPixels(const QByteArray& pixels);

} // namespace wenlark
