#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace wenlark {

// The low 32 bits of each line's start in a line index: an array of its own
// while the index is built, or the array of a stored index read in place from
// the mapped file it was stored in, which it keeps mapped. Reading a big
// book's stored starts in place costs no fresh memory: copying them would
// touch every page of a new array first.
class LineStarts {
public:
    LineStarts() = default;
    // A view of starts that `keeper` holds (a mapped file).
    LineStarts(std::shared_ptr<const void> keeper, std::span<const std::uint32_t> view)
        : m_keeper(std::move(keeper)), m_view(view)
    {
    }

    std::size_t size() const { return m_keeper ? m_view.size() : m_own.size(); }
    bool empty() const { return size() == 0; }
    std::uint32_t operator[](std::size_t at) const { return data()[at]; }
    std::uint32_t front() const { return data()[0]; }
    const std::uint32_t* data() const { return m_keeper ? m_view.data() : m_own.data(); }
    std::span<const std::uint32_t> all() const { return {data(), size()}; }
    // Whether the starts are read in place from a stored index.
    bool mapped() const { return m_keeper != nullptr; }
    // The memory held: the array of its own, or the part of the mapping read.
    std::size_t memoryBytes() const { return (m_keeper ? m_view.size() : m_own.capacity()) * sizeof(std::uint32_t); }

    // Changes make the array its own first.
    void push_back(std::uint32_t start) { own().push_back(start); }
    void pop_back() { own().pop_back(); }
    void resize(std::size_t size) { own().resize(size); }
    void reserve(std::size_t size) { own().reserve(size); }
    void clear() { own().clear(); }
    void shrink_to_fit() { own().shrink_to_fit(); }

private:
    std::vector<std::uint32_t>& own()
    {
        if (m_keeper) {
            m_own.assign(m_view.begin(), m_view.end());
            m_keeper.reset();
            m_view = {};
        }
        return m_own;
    }

    std::vector<std::uint32_t> m_own;
    std::shared_ptr<const void> m_keeper;
    std::span<const std::uint32_t> m_view;
};

} // namespace wenlark
