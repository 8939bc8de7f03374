#include "document/BookWork.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "base/FileDescriptor.h"
#include "base/FileNames.h"
#include "document/BookText.h"
#include "document/Bookmarks.h"
#include "document/ChapterChoices.h"
#include "document/IndexedLines.h"

namespace wenlark {

std::shared_ptr<const LineIndex> wholeIndexOf(const std::u16string& path, const LineIndex& head, std::uint64_t restFrom,
                                              std::stop_token stop)
{
    const FileDescriptor file(::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.isOpen())
        return nullptr;
    LineIndex rest(head.encoding(), restFrom);
    if (indexBookFile(file.get(), rest, stop) != 0)
        return nullptr;
    return std::make_shared<const LineIndex>(LineIndex::joined(head, rest));
}

std::optional<EncodingDecision> wholeTextEncoding(const std::u16string& path, const LineIndex& index,
                                                  std::stop_token stop)
{
    const FileDescriptor file(::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.isOpen())
        return std::nullopt;
    PiecewiseEncodingDecision pieces;
    std::string slice;
    std::size_t carried = 0; // the bytes after the last line break of the slice before
    for (std::uint64_t at = index.textStart(); at < index.textEnd();) {
        if (stop.stop_requested())
            return std::nullopt;
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(kBookChunkBytes, index.textEnd() - at));
        slice.resize(carried + wanted);
        const ssize_t got = ::pread(file.get(), slice.data() + carried, wanted, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        at += static_cast<std::uint64_t>(got);
        slice.resize(carried + static_cast<std::size_t>(got));
        const std::size_t lastBreak = slice.rfind('\n');
        // A slice without a break is taken whole rather than held without end.
        const std::size_t pieceEnd =
            lastBreak == std::string::npos || at >= index.textEnd() ? slice.size() : lastBreak + 1;
        pieces.add(std::string_view(slice).substr(0, pieceEnd), at >= index.textEnd());
        slice.erase(0, pieceEnd);
        carried = slice.size();
    }
    if (carried > 0)
        pieces.add(slice, true);
    return pieces.decision();
}

bool runBookWork(const std::u16string& path, std::shared_ptr<const LineIndex> index, int lineCount,
                 std::stop_token stop, BookWorkResults& results, const ChapterChoices* listChoices)
{
    std::unique_ptr<IndexedLines> lines = IndexedLines::open(path, std::move(index));
    if (!lines)
        return false;
    lines->stopWith(stop);
    const BookLines source(std::shared_ptr<IndexedLines>(std::move(lines)));
    std::optional<std::vector<int>> labels = chapterLabelsOf(source, lineCount, stop);
    if (!labels)
        return false;
    results.chapterLabels = std::move(*labels);
    if (listChoices) {
        ChapterList list = findChapters(source, *listChoices);
        if (stop.stop_requested())
            return false;
        results.chapterList = CachedChapterList(*listChoices, std::move(list));
    }
    return true;
}

void BookWork::IndexOutcome::settle(std::shared_ptr<const LineIndex> index)
{
    {
        const std::scoped_lock lock(mutex);
        known = true;
        whole = std::move(index);
    }
    settled.notify_all();
}

namespace {

// The work gives way to the thread that paints the first page and answers the
// reader: on a busy machine it would otherwise take the core the page waits for.
void yieldToTheWindow()
{
    constexpr int kNiceness = 10;
    static_cast<void>(::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kNiceness));
}

} // namespace

void BookWork::start(const std::u16string& path, const IndexedLines& lines, int lineCount, Deliver deliver)
{
    stop();
    m_index = std::make_shared<IndexOutcome>();
    m_thread = std::jthread([path, index = lines.index(), facts = lines.facts(), lineCount, outcome = m_index,
                             deliver = std::move(deliver)](std::stop_token stop) mutable {
        yieldToTheWindow();
        BookWorkResults results;
        std::shared_ptr<const LineIndex> whole = index;
        int wholeCount = lineCount;
        if (facts.restFrom) {
            results.wholeIndex = wholeIndexOf(path, *index, *facts.restFrom, stop);
            outcome->settle(results.wholeIndex);
            if (!results.wholeIndex)
                return;
            whole = results.wholeIndex;
            wholeCount = static_cast<int>(whole->lineCount());
            index.reset(); // the part is not held beside the whole
            if (!stop.stop_requested())
                deliver(results);
        } else {
            outcome->settle(nullptr);
        }
        EncodingStep step = facts.step;
        if (facts.encodingFromStart) {
            // Kept at once, marked unconfirmed: the check reads the whole
            // text, and a reader who closes the book sooner still reopens at
            // once (the next open checks it again).
            if (facts.key && facts.restFrom && !stop.stop_requested())
                static_cast<void>(storeCachedBook(facts.cacheFolder, *facts.key, *whole, step, {}, nullptr, true));
            const std::optional<EncodingDecision> decided = wholeTextEncoding(path, *whole, stop);
            if (!decided)
                return;
            if (decided->encoding != whole->encoding()) {
                whole = std::make_shared<const LineIndex>(whole->readIn(decided->encoding));
                results.wholeIndex = whole;
                results.step = decided->step;
            }
            step = decided->step;
        }
        // The index and the encoding are kept before the long scan: a reader
        // who closes the book before it ends still reopens at once.
        if (facts.key && !stop.stop_requested())
            static_cast<void>(storeCachedBook(facts.cacheFolder, *facts.key, *whole, step, {}));
        const ChapterChoices* listChoices = facts.chapterList ? nullptr : &facts.chapterChoices;
        if (!runBookWork(path, whole, wholeCount, stop, results, listChoices) || stop.stop_requested())
            return;
        if (facts.key) { // derived data only: a failed write costs the next open its speed, nothing else
            const std::optional<CachedChapterList>& list =
                results.chapterList ? results.chapterList : facts.chapterList;
            static_cast<void>(storeCachedBook(facts.cacheFolder, *facts.key, *whole, step, *results.chapterLabels,
                                              list ? &*list : nullptr));
        }
        if (!stop.stop_requested())
            deliver(std::move(results));
    });
}

std::shared_ptr<const LineIndex> BookWork::waitForWholeIndex()
{
    if (!m_index)
        return nullptr;
    std::unique_lock lock(m_index->mutex);
    m_index->settled.wait(lock, [this] { return m_index->known; });
    return m_index->whole;
}

void BookWork::stop()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    m_index.reset();
}

} // namespace wenlark
