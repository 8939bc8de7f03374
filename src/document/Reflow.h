#pragma once

#include <span>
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

// A character of the text: its line index and its position in the line,
// counting UTF-16 code units from 1 (0 means 1 as well).
struct TextPlace {
    int line = 0;
    int character = 1;
    bool operator==(const TextPlace&) const = default;
};

// Joins lines 1.. into paragraphs, each opened by two ideographic spaces, in
// place: the paragraphs are written back over the lines they came from and
// the vector is cut to their number. Line 0 (usually the title) is left alone.
// A line that is empty or starts with two ASCII or two ideographic spaces
// starts a paragraph as it is. Otherwise a line joins the one before unless
// that was short (under typicalLength − 2), or near typicalLength and ending
// in a sentence end.
// Each of `carried` moves to the same character in the joined lines; a
// character past the end of its line is taken as the line's last one, and a
// place beyond the last line stays where it is.
void joinParagraphs(TextLines& lines, int typicalLength, std::span<TextPlace> carried = {});

// The reflow of an imported text: when the lines look hard-wrapped they are
// joined into paragraphs and `carried` follows them (true); otherwise nothing
// changes.
bool reflowLines(TextLines& lines, std::span<TextPlace> carried = {});

// The reflow of the open book: `Lines` as reflowLines does, and `LineCount` follows.
void reflowHardWrapped(ReadingState& state);

} // namespace wenlark
