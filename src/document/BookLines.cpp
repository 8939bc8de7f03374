/*
 * Holds a book's lines either decoded in a vector or behind a shared line index, and each method
 * checks which form is present before reading. Assigning decoded lines drops the index;
 * comparisons work across both forms.
 */
#include "document/BookLines.h"

#include "document/IndexedLines.h"

namespace wenlark {

BookLines::BookLines(std::shared_ptr<IndexedLines> indexed) : m_indexed(std::move(indexed)) {}

BookLines& BookLines::operator=(TextLines lines)
{
    // The index must go: while it is set, size(), operator[] and held() read it and would ignore
    // the assigned lines.
    m_indexed.reset();
    m_held = std::move(lines);
    return *this;
}

std::size_t BookLines::size() const
{
    return m_indexed ? m_indexed->size() : m_held.size();
}

const std::u16string& BookLines::indexedLine(std::size_t line) const
{
    // Reached only through operator[], which calls it only when an index is set.
    return m_indexed->line(line);
}

TextLines BookLines::decodedCopy() const
{
    if (!m_indexed)
        return m_held;
    TextLines copy;
    copy.reserve(size());
    for (std::size_t line = 0; line < size(); ++line)
        copy.push_back(m_indexed->line(line));
    return copy;
}

bool operator==(const BookLines& lines, const TextLines& text)
{
    if (const TextLines* held = lines.held())
        return *held == text;
    if (lines.size() != text.size())
        return false;
    for (std::size_t line = 0; line < text.size(); ++line) {
        if (lines[line] != text[line])
            return false;
    }
    return true;
}

bool operator==(const BookLines& a, const BookLines& b)
{
    // When b is decoded, the comparison with a vector does the work, whichever form a has.
    if (const TextLines* held = b.held())
        return a == *held;
    if (a.size() != b.size())
        return false;
    for (std::size_t line = 0; line < a.size(); ++line) {
        if (a[line] != b[line])
            return false;
    }
    return true;
}

} // namespace wenlark
