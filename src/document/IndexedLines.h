#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "base/Converter.h"
#include "base/FileDescriptor.h"
#include "base/Status.h"
#include "document/IndexCache.h"
#include "document/LineIndex.h"

namespace wenlark {

// A book's lines read from its file through its line index: a line is decoded
// when it is asked for, in blocks of neighbouring lines, and the blocks used
// last are kept up to a few megabytes. Not for use by two threads at once;
// each thread opens its own on the same index.
class IndexedLines {
public:
    static constexpr std::size_t kBlockLines = 256;
    static constexpr std::size_t kCacheBytes = std::size_t{4} << 20;

    IndexedLines(std::shared_ptr<const LineIndex> index, int fd);
    // Opens the file again for another reader of the same index.
    static std::unique_ptr<IndexedLines> open(const std::u16string& path, std::shared_ptr<const LineIndex> index);

    std::size_t size() const { return m_index->lineCount(); }
    // A line's text; it stays valid until kCacheBytes of other lines have been decoded.
    const std::u16string& line(std::size_t line);
    const std::shared_ptr<const LineIndex>& index() const { return m_index; }
    // Takes an index of the same text that knows more of it (a whole index
    // for the first lines of one that stopped early), or reads it in another
    // encoding.
    void takeIndex(std::shared_ptr<const LineIndex> index);
    // The decoded text held now.
    std::size_t cachedBytes() const { return m_cachedBytes; }
    // For a reader of background work: once `stop` is requested every line
    // reads as empty, so that a scan under way ends soon (its result is thrown away).
    void stopWith(std::stop_token stop) { m_stop = std::move(stop); }

    // What else is known of the book: how its encoding was decided, where its
    // derived data is kept (IndexCache.h), and its chapter labels once found.
    struct Facts {
        EncodingStep step = EncodingStep::Fallback;
        std::u16string cacheFolder; // empty: none kept
        std::optional<BookKey> key;
        std::optional<std::vector<int>> chapterLabels;
        // Where the index stopped short of the end of the text, so as to show
        // the first page sooner: the background work indexes the rest from
        // this offset on (BookWork.h). None: the index is whole.
        std::optional<std::uint64_t> restFrom;
        // The encoding was decided on the start of the file alone: the
        // background work checks it against the whole text.
        bool encodingFromStart = false;
        // The reader's choices for the book's chapter list, which the
        // background work finds the list with, and the list once found (from
        // the cache entry or the background work) for those choices.
        ChapterChoices chapterChoices;
        std::optional<CachedChapterList> chapterList;
    };
    Facts& facts() { return m_facts; }
    const Facts& facts() const { return m_facts; }

private:
    struct Block {
        std::size_t number = 0;
        std::uint64_t lastUse = 0;
        std::size_t bytes = 0;
        std::vector<std::u16string> lines;
    };
    Block& load(std::size_t number);
    void decode(std::string_view bytes, std::u16string& text);

    std::shared_ptr<const LineIndex> m_index;
    Facts m_facts;
    std::stop_token m_stop;
    FileDescriptor m_file;
    ConverterPtr m_decoder;
    std::vector<Block> m_blocks;
    std::size_t m_cachedBytes = 0;
    std::uint64_t m_uses = 0;
    std::string m_bytes;            // the raw bytes of the block being decoded
    std::vector<char16_t> m_buffer; // the decoder's output
};

} // namespace wenlark
