#include "document/BookWork.h"

#include "document/Bookmarks.h"
#include "document/IndexedLines.h"

namespace wenlark {

bool runBookWork(const std::u16string& path, std::shared_ptr<const LineIndex> index, int lineCount,
                 std::stop_token stop, BookWorkResults& results)
{
    std::unique_ptr<IndexedLines> lines = IndexedLines::open(path, std::move(index));
    if (!lines)
        return false;
    const BookLines source(std::shared_ptr<IndexedLines>(std::move(lines)));
    std::optional<std::vector<int>> labels = chapterLabelsOf(source, lineCount, stop);
    if (!labels)
        return false;
    results.chapterLabels = std::move(*labels);
    return true;
}

void BookWork::start(const std::u16string& path, const IndexedLines& lines, int lineCount, Deliver deliver)
{
    stop();
    m_thread = std::jthread([path, index = lines.index(), facts = lines.facts(), lineCount,
                             deliver = std::move(deliver)](std::stop_token stop) {
        BookWorkResults results;
        if (!runBookWork(path, index, lineCount, stop, results) || stop.stop_requested())
            return;
        if (facts.key) // derived data only: a failed write costs the next open its speed, nothing else
            storeCachedBook(facts.cacheFolder, *facts.key, *index, facts.step, results.chapterLabels);
        if (!stop.stop_requested())
            deliver(std::move(results));
    });
}

void BookWork::stop()
{
    if (!m_thread.joinable())
        return;
    m_thread.request_stop();
    m_thread.join();
}

} // namespace wenlark
