#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/IniFile.h"
#include "base/IniSnapshot.h"
#include "base/IniSyntax.h"
#include "base/Status.h"

namespace wenlark::ini {

// A thread of its own that replaces the settings file, so that the thread
// that hands it edits never waits for the disk. Edits that come while a write
// is under way are written together by the next one, so the file always gets
// the latest state and a burst of page turns costs one or two writes. Until
// an edit is in the file, every reader in the process sees it here
// (pendingValue). The file's bytes are exactly those IniFile writes itself:
// the writer runs the same edits through the same code, in the order given.
//
// One writer per settings file and process: IniFile objects on the same path
// find it (find) and go through it.
class BackgroundWriter {
public:
    // `failed` runs on the writer's thread after a write failed; it should do
    // no more than tell the thread that reports (takeFailures) to look.
    static std::shared_ptr<BackgroundWriter> start(const std::u16string& path, std::function<void()> failed);
    // The running writer of that file, if any.
    static std::shared_ptr<BackgroundWriter> find(const std::u16string& path);

    BackgroundWriter(const std::u16string& path, std::function<void()> failed);
    // Writes what was handed over, then ends the thread.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Whether every name folds, as pendingValue needs to find them again.
    static bool canHand(std::span<const IniEdit> edits);
    // Edits that checkEdits passed and canHand accepts, to be written in order.
    void hand(std::span<const IniEdit> edits);

    enum class Pending { None, Written, Deleted };
    // The key's value as the edits not yet in the file leave it: `raw` gets
    // the text after "=" as the line will hold it.
    Pending pendingValue(const NameMatcher& section, const NameMatcher& key, std::string& raw) const;

    // While one lives, the writer starts no write: edits handed over meanwhile
    // go to the disk together when the last hold ends.
    class Hold {
    public:
        explicit Hold(std::shared_ptr<BackgroundWriter> writer);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        std::shared_ptr<BackgroundWriter> m_writer;
    };

    // Waits until everything handed over is in the file or has failed.
    void flush() const;
    // The failures since the last call, oldest first.
    std::vector<Status> takeFailures();

    // Replacements of the file that went through.
    std::uint64_t storedWrites() const;
    // Batches written (or tried): edits coalesced into one write count once.
    std::uint64_t batches() const;
    // The text of the file this writer last wrote, when the file still has
    // that identity.
    std::shared_ptr<const Snapshot> published(const FileIdentity& identity) const;

private:
    struct PendingEntry {
        bool deleted = false;
        std::string raw;
        std::uint64_t handedAt = 0;
    };

    void run(std::stop_token stop);

    const std::u16string m_path;
    const std::function<void()> m_failed;

    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    mutable std::condition_variable m_done;
    std::vector<IniEdit> m_queue; // handed over, not yet taken by the thread
    // Where in the queue the latest write of a key stands, while no delete of
    // it follows: a later write of the key only changes that value.
    std::unordered_map<std::u16string, std::size_t> m_queuedWriteAt;
    std::unordered_map<std::u16string, PendingEntry> m_pending; // by folded section and key
    int m_holds = 0;
    std::uint64_t m_handed = 0;  // hand() calls so far
    std::uint64_t m_settled = 0; // of those, the ones in the file or failed
    std::uint64_t m_storedWrites = 0;
    std::uint64_t m_batches = 0;
    std::vector<Status> m_failures;
    std::shared_ptr<const Snapshot> m_published;

    std::jthread m_thread; // last: stops and joins before the rest goes
};

} // namespace wenlark::ini
