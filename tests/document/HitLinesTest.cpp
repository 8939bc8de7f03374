// The hits of a search kept by line, book by book: each book's lines come back
// in order, whatever the books around it had, and a hit's place among its
// book's hits is what F3 goes on from.
#include <gtest/gtest.h>

#include <vector>

#include "document/HitLines.h"

namespace wenlark {
namespace {

std::vector<int> linesOf(const HitLines& hits, int book)
{
    const HitLines::Lines lines = hits.of(book);
    return {lines.begin(), lines.end()};
}

TEST(HitLines, EachBookGivesBackItsOwnLines)
{
    HitLines hits;
    // Book 0 has none; book 1 comes in two batches; book 3 follows a book without hits.
    hits.add(1, std::vector<int>{4, 9});
    hits.add(1, std::vector<int>{9, 30});
    hits.add(2, std::vector<int>{});
    hits.add(3, std::vector<int>{0});
    hits.add(5, std::vector<int>{7, 8});
    EXPECT_EQ(hits.size(), 7u);

    const struct {
        int book;
        std::vector<int> lines;
    } cases[] = {
        {.book = 0, .lines = {}},            // before the first book with hits
        {.book = 1, .lines = {4, 9, 9, 30}}, // two batches make one run; a line may hold two hits
        {.book = 2, .lines = {}},            // given, but without hits
        {.book = 3, .lines = {0}},           // between two others
        {.book = 4, .lines = {}},            // never given, between two others
        {.book = 5, .lines = {7, 8}},        // the last: its run ends at the end
        {.book = 6, .lines = {}},            // after every book
    };
    for (const auto& c : cases)
        EXPECT_EQ(linesOf(hits, c.book), c.lines) << "book " << c.book;

    const struct {
        std::size_t index;
        std::size_t place;
    } places[] = {{0, 0}, {3, 3}, {4, 0}, {5, 0}, {6, 1}};
    for (const auto& p : places)
        EXPECT_EQ(hits.placeInBook(p.index), p.place) << "hit " << p.index;

    hits.clear();
    EXPECT_EQ(hits.size(), 0u);
    EXPECT_TRUE(linesOf(hits, 1).empty());
    hits.add(0, std::vector<int>{2});
    EXPECT_EQ(linesOf(hits, 0), std::vector<int>{2});
}

} // namespace
} // namespace wenlark
