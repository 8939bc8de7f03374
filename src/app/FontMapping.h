#pragma once

#include <QFont>

#include "layout/Canvas.h"

namespace wenlark {

// Maps the Windows face names that settings and books use to the Chinese
// faces installed here; the names in the settings file stay as chosen.
void installFontSubstitutions();

// Lets the "ClearType" engine draw subpixel text: fontconfig is told the
// screen's subpixels are RGB. Must run before any font is matched; safe on
// any thread.
// Engines that ask for grayscale or no antialiasing are not affected.
void enableSubpixelText();

// A point size at the 96 dpi convention: 24 pt is 32 px on every screen, so
// a page lays out the same everywhere.
int pixelSizeForPoints(int points);

QFont toQFont(const TextFont& font);
QFont withQuality(QFont font, RenderQuality quality);

} // namespace wenlark
