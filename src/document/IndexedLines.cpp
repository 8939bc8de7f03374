/*
 * Reads a book's lines on demand: line() maps a line number to its block of kBlockLines lines,
 * reusing a held block or having load() read that block's byte range with pread and decode each
 * line. Every use stamps the block with a rising counter, so load() can drop the least recently
 * used blocks once the decoded total passes kCacheBytes. takeIndex() drops all blocks, so later
 * reads follow the new index.
 */
#include "document/IndexedLines.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "base/FileNames.h"

namespace wenlark {

// m_index is declared before m_decoder, so it already holds the moved index when the decoder is
// opened from its encoding.
IndexedLines::IndexedLines(std::shared_ptr<const LineIndex> index, int fd)
    : m_index(std::move(index)), m_file(fd), m_decoder(openDecoder(converterNameOf(m_index->encoding()))),
      m_buffer(1 << 16)
{
}

std::unique_ptr<IndexedLines> IndexedLines::open(const std::u16string& path, std::shared_ptr<const LineIndex> index)
{
    const int fd = ::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    return std::make_unique<IndexedLines>(std::move(index), fd);
}

void IndexedLines::takeIndex(std::shared_ptr<const LineIndex> index)
{
    // A block at the old end may hold fewer lines than the new index gives it.
    m_blocks.clear();
    m_cachedBytes = 0;
    // The decoder is reopened only when the encoding changes; the same encoding keeps the open
    // one.
    if (index->encoding() != m_index->encoding())
        m_decoder = openDecoder(converterNameOf(index->encoding()));
    m_index = std::move(index);
}

const std::u16string& IndexedLines::line(std::size_t line)
{
    static const std::u16string kNone;
    if (m_stop.stop_requested())
        return kNone;
    const std::size_t number = line / kBlockLines;
    Block* block = nullptr;
    for (Block& held : m_blocks) {
        if (held.number == number) {
            block = &held;
            break;
        }
    }
    if (!block)
        block = &load(number);
    block->lastUse = ++m_uses;
    return block->lines[line - number * kBlockLines];
}

IndexedLines::Block& IndexedLines::load(std::size_t number)
{
    // The blocks used longest ago go first; the last few stay whatever they hold,
    // so that the lines a caller has in hand stay valid.
    constexpr std::size_t kKeptBlocks = 4;
    // Eviction stops at four held blocks even when they pass kCacheBytes, so the total can exceed
    // the budget.
    while (m_blocks.size() >= kKeptBlocks && m_cachedBytes > kCacheBytes) {
        const auto oldest = std::min_element(m_blocks.begin(), m_blocks.end(),
                                             [](const Block& a, const Block& b) { return a.lastUse < b.lastUse; });
        m_cachedBytes -= oldest->bytes;
        m_blocks.erase(oldest);
    }

    const LineIndex& index = *m_index;
    const std::size_t first = number * kBlockLines;
    const std::size_t last = std::min(first + kBlockLines, index.lineCount());
    const std::uint64_t from = index.lineStart(first);
    const std::uint64_t to = index.lineEnd(last - 1);
    // One read covers every line of the block, from the first line's start to the last line's end;
    // short reads and EINTR are retried.
    m_bytes.resize(static_cast<std::size_t>(to - from));
    std::size_t filled = 0;
    while (filled < m_bytes.size()) {
        const ssize_t got =
            ::pread(m_file.get(), m_bytes.data() + filled, m_bytes.size() - filled, static_cast<off_t>(from + filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // the file shrank or failed since it was indexed: the lines lose what is gone
        filled += static_cast<std::size_t>(got);
    }
    m_bytes.resize(filled);

    Block block;
    block.number = number;
    block.lines.resize(last - first);
    const std::string_view bytes(m_bytes);
    for (std::size_t line = first; line < last; ++line) {
        // Clamping to the bytes read makes lines past a shrunk file decode partly or as empty
        // strings.
        const std::size_t begin = std::min<std::size_t>(index.lineStart(line) - from, bytes.size());
        const std::size_t end = std::min<std::size_t>(index.lineEnd(line) - from, bytes.size());
        std::u16string& text = block.lines[line - first];
        decode(index.withoutBreak(bytes.substr(begin, end - begin)), text);
        // The block's size counts each string's capacity plus its own header, not just its
        // characters.
        block.bytes += text.capacity() * sizeof(char16_t) + sizeof(std::u16string);
    }
    m_cachedBytes += block.bytes;
    m_blocks.push_back(std::move(block));
    return m_blocks.back();
}

void IndexedLines::decode(std::string_view bytes, std::u16string& text)
{
    text.clear();
    // Resetting clears any converter state left over from the previous line.
    ucnv_resetToUnicode(m_decoder.get());
    decodePieces(m_decoder.get(), bytes, true, m_buffer, [&text](const char16_t* units, std::size_t count) {
        text.append(units, count);
        return true;
    });
}

} // namespace wenlark
