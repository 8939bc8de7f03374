#include "base/IniWriter.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace wenlark::ini {
namespace {

// The name a writer is registered under: the same file however the folder
// was spelt with "/" ("a//b" and "a/b").
std::u16string registryName(const std::u16string& path)
{
    std::u16string name;
    name.reserve(path.size());
    for (const char16_t c : path) {
        if (c == u'/' && !name.empty() && name.back() == u'/')
            continue;
        name += c;
    }
    return name;
}

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::u16string, std::weak_ptr<BackgroundWriter>>& registry()
{
    static std::map<std::u16string, std::weak_ptr<BackgroundWriter>> writers;
    return writers;
}

std::optional<std::u16string> pendingKey(const NameMatcher& section, const NameMatcher& key)
{
    std::optional<std::u16string> sectionName = section.folded();
    std::optional<std::u16string> keyName = key.folded();
    if (!sectionName || !keyName)
        return std::nullopt;
    // Neither folded name holds a NUL that could blur the boundary: the
    // edits that hold one never get here (checkEdits).
    *sectionName += u'\0';
    *sectionName += *keyName;
    return sectionName;
}

std::optional<std::u16string> pendingKey(const IniEdit& edit)
{
    return pendingKey(NameMatcher(edit.section), NameMatcher(edit.key));
}

} // namespace

std::shared_ptr<BackgroundWriter> BackgroundWriter::start(const std::u16string& path, std::function<void()> failed)
{
    const std::lock_guard lock(registryMutex());
    std::weak_ptr<BackgroundWriter>& slot = registry()[registryName(path)];
    if (std::shared_ptr<BackgroundWriter> running = slot.lock())
        return running;
    auto writer = std::make_shared<BackgroundWriter>(path, std::move(failed));
    slot = writer;
    return writer;
}

std::shared_ptr<BackgroundWriter> BackgroundWriter::find(const std::u16string& path)
{
    const std::lock_guard lock(registryMutex());
    auto& writers = registry();
    if (writers.empty())
        return nullptr;
    const auto found = writers.find(registryName(path));
    if (found == writers.end())
        return nullptr;
    std::shared_ptr<BackgroundWriter> writer = found->second.lock();
    if (!writer)
        writers.erase(found);
    return writer;
}

BackgroundWriter::BackgroundWriter(const std::u16string& path, std::function<void()> failed)
    : m_path(path), m_failed(std::move(failed)), m_thread([this](std::stop_token stop) { run(stop); })
{
}

BackgroundWriter::~BackgroundWriter()
{
    m_thread.request_stop();
    if (m_thread.joinable())
        m_thread.join();
}

bool BackgroundWriter::canHand(std::span<const IniEdit> edits)
{
    return std::all_of(edits.begin(), edits.end(), [](const IniEdit& edit) { return pendingKey(edit).has_value(); });
}

void BackgroundWriter::hand(std::span<const IniEdit> edits)
{
    {
        const std::lock_guard lock(m_mutex);
        const std::uint64_t handedAt = ++m_handed;
        for (const IniEdit& edit : edits) {
            std::optional<std::u16string> key = pendingKey(edit);
            if (!key)
                continue; // canHand refused these
            PendingEntry& entry = m_pending[*key];
            entry.handedAt = handedAt;
            entry.deleted = edit.kind == IniEdit::Kind::Delete;
            entry.raw = entry.deleted ? std::string() : storedValue(edit.value);
            if (edit.kind == IniEdit::Kind::Write) {
                // A write after a write of the same key, with no delete
                // between, changes the value where the first one puts it:
                // the file comes out the same as with both.
                const auto [at, added] = m_queuedWriteAt.try_emplace(*key, m_queue.size());
                if (!added) {
                    m_queue[at->second].value = edit.value;
                    continue;
                }
            } else {
                m_queuedWriteAt.erase(*key);
            }
            m_queue.push_back(edit);
        }
    }
    m_wake.notify_one();
}

BackgroundWriter::Pending BackgroundWriter::pendingValue(const NameMatcher& section, const NameMatcher& key,
                                                         std::string& raw) const
{
    const std::optional<std::u16string> name = pendingKey(section, key);
    const std::lock_guard lock(m_mutex);
    if (m_pending.empty() || !name)
        return Pending::None;
    const auto found = m_pending.find(*name);
    if (found == m_pending.end())
        return Pending::None;
    if (found->second.deleted)
        return Pending::Deleted;
    raw = found->second.raw;
    return Pending::Written;
}

BackgroundWriter::Hold::Hold(std::shared_ptr<BackgroundWriter> writer) : m_writer(std::move(writer))
{
    const std::lock_guard lock(m_writer->m_mutex);
    ++m_writer->m_holds;
}

BackgroundWriter::Hold::~Hold()
{
    {
        const std::lock_guard lock(m_writer->m_mutex);
        --m_writer->m_holds;
    }
    m_writer->m_wake.notify_one();
}

void BackgroundWriter::flush() const
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_settled == m_handed; });
}

std::vector<Status> BackgroundWriter::takeFailures()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_failures, {});
}

std::uint64_t BackgroundWriter::storedWrites() const
{
    const std::lock_guard lock(m_mutex);
    return m_storedWrites;
}

std::uint64_t BackgroundWriter::batches() const
{
    const std::lock_guard lock(m_mutex);
    return m_batches;
}

std::shared_ptr<const Snapshot> BackgroundWriter::published(const FileIdentity& identity) const
{
    const std::lock_guard lock(m_mutex);
    if (m_published && m_published->identity == identity)
        return m_published;
    return nullptr;
}

void BackgroundWriter::run(std::stop_token stop)
{
    // The text this thread last read or wrote: while the file keeps its
    // identity, a write costs no read.
    std::shared_ptr<const Snapshot> kept;
    std::vector<IniEdit> batch;
    for (;;) {
        std::uint64_t handedAt = 0;
        {
            std::unique_lock lock(m_mutex);
            // A stop still writes what is queued: the destructor is a flush.
            // (No hold is left by then: each keeps this object alive.)
            if (!m_wake.wait(lock, stop, [this] { return !m_queue.empty() && m_holds == 0; }))
                return;
            batch.swap(m_queue);
            m_queue.clear();
            m_queuedWriteAt.clear();
            handedAt = m_handed;
        }

        std::uint64_t stored = 0;
        Status status = editFile(m_path, kept, batch, stored);
        const bool failed = !status.ok();
        batch.clear();

        {
            const std::lock_guard lock(m_mutex);
            ++m_batches;
            m_storedWrites += stored;
            if (!failed)
                m_published = kept;
            else
                m_failures.push_back(std::move(status));
            // In the file now, or refused as a whole: either way the file is
            // what readers go by for these keys.
            std::erase_if(m_pending, [handedAt](const auto& entry) { return entry.second.handedAt <= handedAt; });
            if (!failed)
                m_settled = handedAt;
        }
        if (failed) {
            // Told before a flush returns, so that whoever flushed finds the failure announced.
            if (m_failed)
                m_failed();
            const std::lock_guard lock(m_mutex);
            m_settled = handedAt;
        }
        m_done.notify_all();
    }
}

} // namespace wenlark::ini
