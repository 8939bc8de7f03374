#pragma once

#include <span>
#include <string>
#include <vector>

#include "document/BookLines.h"
#include "document/ChapterLines.h"

namespace wenlark {

// One row of a book's chapter list.
struct ChapterEntry {
    // The line index, counted from 0.
    int line = 0;
    ChapterLevel level = ChapterLevel::Chapter;
    // The number read, or -1.
    long number = -1;
    // A line that reads as a heading but does not fit the rest of the book:
    // another indentation, a number off the chain, a unit used once.
    bool doubted = false;

    bool operator==(const ChapterEntry&) const = default;
};

// Chapter numbers the book skips: first … last, reported where they would stand.
struct ChapterGap {
    long first = 0;
    long last = 0;
    // The line of the entry the gap follows.
    int afterLine = 0;

    bool operator==(const ChapterGap&) const = default;
};

struct ChapterList {
    // In line order.
    std::vector<ChapterEntry> entries;
    std::vector<ChapterGap> gaps;
    // The trimmed text of each entry's line, in the same order, once
    // findChapters has found the list: what shows the list or names a line's
    // chapter needs no lines of the book then.
    std::vector<std::u16string> headings;

    // The entries that are not doubted.
    int headingCount() const;
    int doubtedCount() const;
    // How many numbers the gaps skip.
    long missingCount() const;
    // The entry at `line`, or null.
    const ChapterEntry* entryAt(int line) const;
};

// The built-in scan. A line is a candidate when it reads as a heading
// (matchHeadingLine). Three or more candidates with almost no text between
// them are a table of contents and dropped. Candidates indented unlike most,
// with a unit used once or twice, or off the longest non-decreasing chain of
// chapter numbers (per volume where the numbering starts again at 1) are
// doubted. A repeated number stays when both copies open real text, else the
// copy without text goes. Numbers the chain skips are looked for between
// their neighbours with the looser rule, and after the last chapter when it
// is long; the ones not found are the gaps.
ChapterList scanChapters(LinesView lines);

} // namespace wenlark
