#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace wenlark {

using TextLines = std::vector<std::u16string>;

class IndexedLines;

// The lines of the open book, the one way every part of the program reads
// them. A book up to kWholeBookDecisionLimit bytes, and every book a reflow
// has joined, is held decoded, line for line; a larger one is read through its
// line index (IndexedLines.h), a line decoded when it is first asked for.
//
// A line's text stays valid while the lines are not changed; for a book read
// through its index, until some hundreds of other lines have been asked for,
// so take a copy of a line kept longer.
class BookLines {
public:
    BookLines() = default;
    BookLines(TextLines lines) : m_held(std::move(lines)) {} // NOLINT: decoded lines are the usual form
    explicit BookLines(std::shared_ptr<IndexedLines> indexed);
    BookLines& operator=(TextLines lines);

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    const std::u16string& operator[](std::size_t line) const { return m_indexed ? indexedLine(line) : m_held[line]; }
    const std::u16string& front() const { return (*this)[0]; }
    const std::u16string& back() const { return (*this)[size() - 1]; }

    // The decoded lines; null when the book is read through its index.
    const TextLines* held() const { return m_indexed ? nullptr : &m_held; }
    TextLines* held() { return m_indexed ? nullptr : &m_held; }
    // The index-backed lines, or null.
    const std::shared_ptr<IndexedLines>& indexed() const { return m_indexed; }
    // Every line decoded, for what needs the whole text at once (a copy of the book).
    TextLines decodedCopy() const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::u16string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::u16string*;
        using reference = const std::u16string&;

        const_iterator() = default;
        const_iterator(const BookLines* lines, std::size_t at) : m_lines(lines), m_at(at) {}
        reference operator*() const { return (*m_lines)[m_at]; }
        pointer operator->() const { return &(*m_lines)[m_at]; }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

    private:
        const BookLines* m_lines = nullptr;
        std::size_t m_at = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const BookLines& lines, const TextLines& text);
    friend bool operator==(const BookLines& a, const BookLines& b);

private:
    const std::u16string& indexedLine(std::size_t line) const;

    TextLines m_held;
    std::shared_ptr<IndexedLines> m_indexed;
};

// The lines of a book as something that reads them takes them, whichever way
// they are held: decoded, or a BookLines (for a book read through its index,
// each line decoded as it is asked for, so that no copy of the whole text is
// made). It reads the lines where they are; they must outlive it.
class LinesView {
public:
    LinesView() = default;
    LinesView(std::span<const std::u16string> lines) : m_held(lines) {} // NOLINT: views convert freely
    LinesView(std::span<std::u16string> lines) : m_held(lines) {}       // NOLINT
    LinesView(const TextLines& lines) : m_held(lines) {}                // NOLINT
    LinesView(const BookLines& lines)                                   // NOLINT
    {
        if (const TextLines* held = lines.held())
            m_held = *held;
        else
            m_book = &lines;
    }

    std::size_t size() const { return m_book ? m_book->size() : m_held.size(); }
    bool empty() const { return size() == 0; }
    // Valid as a line of the BookLines is (BookLines.h).
    const std::u16string& operator[](std::size_t line) const { return m_book ? (*m_book)[line] : m_held[line]; }

private:
    std::span<const std::u16string> m_held;
    const BookLines* m_book = nullptr;
};

} // namespace wenlark
