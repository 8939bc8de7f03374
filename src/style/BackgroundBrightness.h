#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Colour.h"
#include "base/RgbPicture.h"
#include "base/Status.h"
#include "document/DocumentHost.h"
#include "document/ReadingState.h"
#include "settings/PanelState.h"

namespace wenlark {

// What one brightness step adds to (or, negative, takes from) every colour
// component: (step + 2)² above 0, −(step − 2)² below, 0 at 0.
int brightnessAmount(int step);

// Makes `bitmap` the picture with the step's amount added to every component
// of every pixel, held to 0..255, in one pass that reads the picture and
// writes the bitmap (its buffer is reused when the size matches). The
// picture is left unaltered, so steps never accumulate.
void applyBrightness(const RgbPicture& picture, int step, RgbPicture& bitmap);

// The mean of every third pixel of every third row, each component raised by
// 8 and capped at 255: `BackColour`. An empty picture gives (8, 8, 8).
Rgb backgroundColour(const RgbPicture& picture);

// The background moved a quarter of the way to mid-grey: (3 × c + 128) div 4.
Rgb mutedColour(Rgb background);

// "柔光" ticked: a softer text contrast.
enum class Contrast { Normal, Soft };

// The luma the text colour is moved to: 0 on a light background; on a dark one
// brighter text, strongest from 9 to 15 o'clock. May exceed 255.
int textColourTarget(int mutedLuma, Contrast contrast, int localHour);

// Shifts each component by the difference between the target and the text's
// luma, held to 0..255; a difference of at most 1 leaves the colour alone.
Rgb adaptTextColour(Rgb text, int target);

// The tile flag for a picture of this size: small pictures are tiled, large
// ones stretched; exactly 600 wide or 400 high keeps `current`.
int tileFlagFor(int width, int height, int current);


// Rebuilds the current slot's working bitmap from its picture with the brightness of `LabeledEditBrightness`, works out
// the background, muted and text colours, decides tile or stretch, releases PaintLocked and repaints. The picture is
// decoded here if the store does not hold it; the other slots' working bitmaps are let go (each is derived again when
// its slot becomes current). A missing or unreadable picture file or a box holding no integer is returned as a failure
// with nothing changed but PaintLocked released. A file that does not decode is returned as a failure too, but after
// the grey placeholder has been made the background.
Status prepareBackground(ReadingState& state, PanelState& panel, DocumentHost& host, int localHour);

} // namespace wenlark
