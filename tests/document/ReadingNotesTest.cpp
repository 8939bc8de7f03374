/*
 * Checks the reader's notes. bookmarkNote compares a label table before and after a change,
 * numbers the added or removed bookmarks by their line order in the book, and gives nullopt when
 * nothing changed or the tables cannot be compared. placeNote shows the page line counted from
 * one, out of the line count.
 */
#include <gtest/gtest.h>

#include "document/ReadingNotes.h"

namespace wenlark {
namespace {

// Labels as the book keeps them: [0] the reading line, then 27 entries newest first.
std::vector<int> labels(std::vector<int> bookmarks)
{
    // Entry 0 is the same 7 before and after, so only the bookmark entries differ. Padding with 0
    // fills the table to 28.
    bookmarks.insert(bookmarks.begin(), 7);
    bookmarks.resize(28, 0);
    return bookmarks;
}

TEST(ReadingNotes, BookmarkNotesNumberTheMarksFromTheStartOfTheBook)
{
    // In the rows, -1 marks a deleted entry and 0 an unused one.
    struct Row {
        const char* catches;
        std::vector<int> before;
        std::vector<int> after;
        std::optional<std::u16string> note;
    };
    // clang-format off
    const Row rows[] = {
        {"the first bookmark of a book", labels({}), labels({40}), u"书签 1 已加"},
        {"numbered by line, not by age: the newest lies between two older ones",
         labels({500, 10}), labels({200, 500, 10}), u"书签 2 已加"},
        {"a deleted entry before it does not count", labels({-1, 90}), labels({300, 90}), u"书签 2 已加"},
        {"a removed one is numbered as it stood before", labels({500, 200, 10}), labels({500, -1, 10}),
         u"书签 2 已删"},
        {"two on one page", labels({210, 200, 10}), labels({-1, -1, 10}), u"书签 2、3 已删"},
        {"nothing changed (no book)", labels({5}), labels({5}), std::nullopt},
        {"an empty table", {}, {}, std::nullopt},
        {"tables of different sizes", labels({5}), {7}, std::nullopt},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.catches);
        // Each row's note is compared whole, so the number, the joiner and the verb must all
        // match.
        EXPECT_EQ(bookmarkNote(row.before, row.after), row.note);
    }
}

TEST(ReadingNotes, ThePlaceCountsTextLinesFromOne)
{
    ReadingState state;
    state.Lines = TextLines(8662, u"行");
    state.PageLine = 224;
    EXPECT_EQ(placeNote(state), u"第 225 行 / 8662");
    state.PageLine = 0;
    EXPECT_EQ(placeNote(state), u"第 1 行 / 8662");
}

} // namespace
} // namespace wenlark
