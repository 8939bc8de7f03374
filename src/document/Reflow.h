#pragma once

#include <string_view>

#include "document/ReadingState.h"

namespace wenlark {

// Texts shorter than this are never taken for hard-wrapped ones.
inline constexpr int kMinReflowLines = 101;

enum class WrapVerdict {
    TooFewLines,      // fewer than kMinReflowLines lines
    TooManyLongLines, // more than one line in twenty of 80 characters or more
    Irregular,        // the lengths do not gather around one width
    HardWrapped,      // joined back into paragraphs by reflowHardWrapped
};

// What the distribution of line lengths (line 0 left out) says about a text.
// Lengths are counted clamped to 1..99.
struct WrapJudgement {
    int typicalLength = 21; // m: the most frequent length 9..99, the shorter on a tie
    int bandLow = 0;        // lengths bandLow..bandHigh count as wrapped at m
    int bandHigh = 0;
    int bandCount = 0;      // B: lines whose length lies in the band
    int competingCount = 0; // R: lines of other lengths nearly as frequent as m
    int longCount = 0;      // lines of 80 characters or more
    WrapVerdict verdict = WrapVerdict::TooFewLines;
};

WrapJudgement judgeWrapping(const TextLines& lines);

// Joins lines 1.. into paragraphs, each opened by two ideographic spaces, in
// place: the paragraphs are written back over the lines they came from and
// the vector is cut to their number. Line 0 (usually the title) is left alone.
// A line that is empty or starts with two ASCII or two ideographic spaces
// starts a paragraph as it is. Otherwise a line joins the one before unless
// that was short (under typicalLength − 2), or near typicalLength and ending
// in a sentence end.
void joinParagraphs(TextLines& lines, int typicalLength);

// The reflow of an imported book: when `Lines` looks hard-wrapped it is
// joined into paragraphs and `LineCount` follows; otherwise nothing changes.
void reflowHardWrapped(ReadingState& state);

} // namespace wenlark
