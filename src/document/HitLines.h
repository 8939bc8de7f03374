#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <utility>
#include <vector>

namespace wenlark {

// The line of every hit of a search, book by book in the order the books were
// searched (a book's place in that order names it). A common word is found a
// million times in a big book: each hit takes four bytes, and the storage
// grows without copying what it holds.
class HitLines {
public:
    // A book's run of lines among them.
    struct Lines {
        std::deque<int>::const_iterator first;
        std::deque<int>::const_iterator last;

        auto begin() const { return first; }
        auto end() const { return last; }
        std::size_t size() const { return static_cast<std::size_t>(last - first); }
        bool empty() const { return first == last; }
        int operator[](std::size_t i) const { return first[static_cast<std::ptrdiff_t>(i)]; }
    };

    // Hits in `book`, after those given before; a book is given once, or in
    // runs one after another, and never after a later book.
    void add(int book, std::span<const int> lines);
    void clear();

    std::size_t size() const { return m_lines.size(); }
    // The lines of the hits in `book`, in order; empty for a book without hits.
    Lines of(int book) const;
    // The place of the hit at `index` (among all hits) among the hits of its book.
    std::size_t placeInBook(std::size_t index) const;

private:
    std::deque<int> m_lines;
    std::vector<std::pair<int, std::size_t>> m_firstHits; // each book with hits, and the index of its first
};

} // namespace wenlark
