#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "base/IniFile.h"
#include "base/IniStorage.h"
#include "base/IniSyntax.h"
#include "base/Status.h"

// What IniFile and its background writer share: the file's text as last read
// or written, and the one way edits reach the file.
namespace wenlark::ini {

// The file's text in UTF-8, as a read converts it, and what tells whether the
// file still holds it. Never changed once shared, but for the index the
// first lookup builds: readers on other threads may share the writer's text.
struct Snapshot {
    FileIdentity identity;
    mode_t mode = 0;
    std::string text;

    const SectionIndex& index() const
    {
        std::call_once(m_indexed, [this] { m_index = std::make_unique<SectionIndex>(text); });
        return *m_index;
    }

private:
    mutable std::once_flag m_indexed;
    mutable std::unique_ptr<SectionIndex> m_index;
};

// The value as the line holds it. A read strips blanks and one pair of quotes
// at the ends; one more pair keeps such a value as it was ("x.txt" with its
// quotes, " lead.txt").
std::string storedValue(std::u16string_view value);

// The checks that refuse a batch before anything is read: an empty path, a
// name or value that cannot be written.
Status checkEdits(const std::u16string& path, std::span<const IniEdit> edits);

// Whether the file as it is now may be replaced: a refused file (a folder, a
// FIFO, unreadable) or a read-only one gives "Unable to write to <path>" and
// the reason, as a write would.
Status checkReplaceable(const std::u16string& path);

// Reads the file as it is now (the kept text serves while its identity shows
// it unchanged), applies the edits in order and replaces the file once; none
// when nothing changes. Counts the replacements in `storedWrites`.
Status editFile(const std::u16string& path, std::shared_ptr<const Snapshot>& kept, std::span<const IniEdit> edits,
                std::uint64_t& storedWrites);

} // namespace wenlark::ini
