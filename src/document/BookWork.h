#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "document/IndexedLines.h"
#include "document/LineIndex.h"

namespace wenlark {

// What the background work found on a book read through its line index.
struct BookWorkResults {
    // The index of the whole text, when the one the book opened with stopped
    // short of its end (IndexedLines::Facts::restFrom); null otherwise.
    std::shared_ptr<const LineIndex> wholeIndex;
    // How the encoding was decided, when the whole text overturned the
    // decision its start gave (wholeIndex then reads in the new one).
    std::optional<EncodingStep> step;
    // The automatic chapter labels, as findChapterLabels gives them; none in
    // the early delivery of a whole index.
    std::optional<std::vector<int>> chapterLabels;
    // The chapter list for the reader's choices, with them, when the work found it.
    std::optional<CachedChapterList> chapterList;
};

// The work on a book read through its line index that its first page does not
// wait for: the rest of the index when it stopped short, the check of an
// encoding decided on the start of the file (a whole text that decides
// otherwise is read in its own encoding), the heading scan and the chapter
// list (for the reader's choices, unless known) over all its lines, read on
// this thread from a descriptor of its own, and the book's cache entry written. The results go to `deliver` on the
// worker thread (a whole index as soon as it is made, and again with the labels), which hands them to the thread that
// owns the reading state; nothing here touches the reading state. Starting again, stopping or destroying it stops the
// work under way and waits for it to end, which is soon: the work looks at the stop request between slices of the file
// and between lines.
class BookWork {
public:
    using Deliver = std::function<void(BookWorkResults)>;

    BookWork() = default;
    ~BookWork() { stop(); }
    BookWork(const BookWork&) = delete;
    BookWork& operator=(const BookWork&) = delete;

    // Works on the book `lines` reads, whose index knows `lineCount` lines.
    void start(const std::u16string& path, const IndexedLines& lines, int lineCount, Deliver deliver);
    void stop();
    bool running() const { return m_thread.joinable(); }
    // Waits until the work has made the index whole, and gives it: null when
    // it was whole from the start, or the work stopped or failed first.
    std::shared_ptr<const LineIndex> waitForWholeIndex();

private:
    struct IndexOutcome {
        std::mutex mutex;
        std::condition_variable settled;
        bool known = false;
        std::shared_ptr<const LineIndex> whole;
        void settle(std::shared_ptr<const LineIndex> index);
    };

    std::shared_ptr<IndexOutcome> m_index;
    std::jthread m_thread;
};

// The rest of an index that stopped short, from `restFrom` to the end of the
// text, joined to it; null when stopped or when the file cannot be read again.
std::shared_ptr<const LineIndex> wholeIndexOf(const std::u16string& path, const LineIndex& head, std::uint64_t restFrom,
                                              std::stop_token stop = {});

// The encoding the whole text of the book decides, read in pieces that end at
// line breaks; none when stopped or when the file cannot be read again.
std::optional<EncodingDecision> wholeTextEncoding(const std::u16string& path, const LineIndex& index,
                                                  std::stop_token stop = {});

// The heading scan of the work, and the chapter list for `listChoices` when
// given, on the calling thread: nothing when stopped or when the file cannot be read again.
bool runBookWork(const std::u16string& path, std::shared_ptr<const LineIndex> index, int lineCount,
                 std::stop_token stop, BookWorkResults& results, const ChapterChoices* listChoices = nullptr);

} // namespace wenlark
