#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "document/IndexedLines.h"
#include "document/LineIndex.h"

namespace wenlark {

// What the background work found on a book read through its line index.
struct BookWorkResults {
    // The automatic chapter labels, as findChapterLabels gives them.
    std::vector<int> chapterLabels;
};

// The work on a book read through its line index that its first page does not
// wait for: the heading scan over all its lines, read on this thread from a
// descriptor of its own, and the book's cache entry written. The results go to `deliver` on the worker thread,
// which hands them to the thread that owns the reading state; nothing here
// touches the reading state. Starting again, stopping or destroying it stops
// the work under way and waits for it to end, which is soon: the scan looks at
// the stop request between lines.
class BookWork {
public:
    using Deliver = std::function<void(BookWorkResults)>;

    BookWork() = default;
    ~BookWork() { stop(); }
    BookWork(const BookWork&) = delete;
    BookWork& operator=(const BookWork&) = delete;

    // Scans the first `lineCount` lines of the book `lines` reads, and keeps
    // what it found in the book's cache entry when it has one.
    void start(const std::u16string& path, const IndexedLines& lines, int lineCount, Deliver deliver);
    void stop();
    bool running() const { return m_thread.joinable(); }

private:
    std::jthread m_thread;
};

// The work itself, on the calling thread: nothing when stopped or when the
// file cannot be read again.
bool runBookWork(const std::u16string& path, std::shared_ptr<const LineIndex> index, int lineCount,
                 std::stop_token stop, BookWorkResults& results);

} // namespace wenlark
