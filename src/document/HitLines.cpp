/*
 * Keeps every hit's line in one deque, beside a list of each book with hits and the index of its
 * first hit. Because add's rule makes book numbers ascend, of and placeInBook find a run by binary
 * search.
 */
#include "document/HitLines.h"

#include <algorithm>

namespace wenlark {

void HitLines::add(int book, std::span<const int> lines)
{
    if (lines.empty())
        return;
    // A further run for the book added last extends that book's run instead of starting a new
    // entry.
    if (m_firstHits.empty() || m_firstHits.back().first != book)
        m_firstHits.emplace_back(book, m_lines.size());
    m_lines.insert(m_lines.end(), lines.begin(), lines.end());
}

void HitLines::clear()
{
    m_lines.clear();
    m_firstHits.clear();
}

HitLines::Lines HitLines::of(int book) const
{
    const auto run = std::lower_bound(m_firstHits.begin(), m_firstHits.end(), book,
                                      [](const auto& first, int wanted) { return first.first < wanted; });
    if (run == m_firstHits.end() || run->first != book)
        return {m_lines.end(), m_lines.end()};
    const std::size_t end = run + 1 == m_firstHits.end() ? m_lines.size() : (run + 1)->second;
    return {m_lines.begin() + static_cast<std::ptrdiff_t>(run->second),
            m_lines.begin() + static_cast<std::ptrdiff_t>(end)};
}

std::size_t HitLines::placeInBook(std::size_t index) const
{
    const auto after = std::upper_bound(m_firstHits.begin(), m_firstHits.end(), index,
                                        [](std::size_t wanted, const auto& first) { return wanted < first.second; });
    // Example: with runs starting at 0 and 5, index 7 falls in the second run and gives 2.
    return after == m_firstHits.begin() ? index : index - (after - 1)->second;
}

} // namespace wenlark
