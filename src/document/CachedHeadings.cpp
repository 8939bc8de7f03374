/*
 * Reads the chapter headings of a book that is not open from its cache entry. The file is opened
 * and stat'ed to form its cache key, and the stored chapter-label lines are sorted, deduplicated
 * and clipped to the book's line count. Each heading's text is then read through a short-lived
 * IndexedLines over a second descriptor. `at` looks a line up by binary search in `m_lines`, whose
 * entries match `m_texts` one to one.
 */
#include "document/CachedHeadings.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

#include "base/FileDescriptor.h"
#include "base/FileNames.h"
#include "document/ChapterLines.h"
#include "document/IndexCache.h"
#include "document/IndexedLines.h"

namespace wenlark {

std::optional<CachedHeadings> CachedHeadings::of(const std::u16string& path, const std::u16string& cacheFolder,
                                                 std::optional<TextEncoding> choice)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO or device; the S_ISREG check then refuses
    // such files.
    const FileDescriptor file(::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const std::optional<BookKey> key = bookKeyOf(file.get(), info, path, choice);
    if (!key)
        return std::nullopt;
    std::optional<CachedBook> cached = loadCachedBook(cacheFolder, *key);
    if (!cached || !cached->chapterLabels)
        return std::nullopt;
    std::vector<int> lines = *cached->chapterLabels;
    const auto count = static_cast<int>(cached->index->lineCount());
    // Sorting and deduplicating let `at` use upper_bound, and dropping lines outside 0..count-1
    // keeps `text.line` within the index.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    // Example: stored labels {0,0,0} clean to {0} and come from more than one label, so the book
    // has no headings; a single stored {0} is kept.
    std::erase_if(lines, [count](int line) { return line < 0 || line >= count; });
    // A book without headings keeps a row of zeros: no chapter to name.
    if (lines.empty() || (lines.size() == 1 && lines.front() == 0 && cached->chapterLabels->size() > 1))
        return std::nullopt;

    // IndexedLines gets its own descriptor because `file` closes the original when this function
    // returns.
    const int textFd = ::fcntl(file.get(), F_DUPFD_CLOEXEC, 0);
    if (textFd < 0)
        return std::nullopt;
    IndexedLines text(std::move(cached->index), textFd);
    CachedHeadings headings;
    headings.m_lines = std::move(lines);
    for (const int line : headings.m_lines)
        headings.m_texts.emplace_back(trimChapterLine(text.line(static_cast<std::size_t>(line))));
    return headings;
}

std::u16string_view CachedHeadings::at(int line) const
{
    const auto after = std::upper_bound(m_lines.begin(), m_lines.end(), line);
    if (after == m_lines.begin())
        return {};
    return m_texts[static_cast<std::size_t>(after - m_lines.begin() - 1)];
}

} // namespace wenlark
