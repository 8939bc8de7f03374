#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"

namespace wenlark {

namespace ini {
struct Snapshot;
class BackgroundWriter;
} // namespace ini

// One change to the settings file: a value written or a key deleted.
struct IniEdit {
    enum class Kind { Write, Delete };

    static IniEdit string(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    static IniEdit integer(std::u16string_view section, std::u16string_view key, int value);
    static IniEdit boolean(std::u16string_view section, std::u16string_view key, bool value);
    static IniEdit removal(std::u16string_view section, std::u16string_view key);

    Kind kind = Kind::Write;
    std::u16string section;
    std::u16string key;
    std::u16string value;
};

// The settings file in the Windows profile format: "[Section]" lines open
// sections, "Key=Value" lines hold values. Sections and keys match without
// regard to case. Every read sees the file as it is now and every write
// replaces it (through a temporary file renamed over it, so a crash or a full
// disk never leaves a cut file). The text this object last read or wrote is
// kept and used again while the file's identity (IniStorage.h) shows it
// unchanged, so reading costs a stat and a lookup. With a background writer
// (writeInBackground) the replacement happens on the writer's thread, and
// reads see the edits it has not written yet. An object serves one
// thread at a time. Files are written in UTF-8; reading
// decides the encoding as for a book (TextEncoding.h), so a file with a UTF-16
// mark is read as UTF-16 and one that is not UTF-8 as CP936.
class IniFile {
public:
    explicit IniFile(std::u16string path = {});

    const std::u16string& path() const { return m_path; }

    // A missing key or file gives the default. The value loses surrounding
    // blanks and one pair of enclosing quotes and is cut to 2047 characters.
    std::u16string readString(std::u16string_view section, std::u16string_view key,
                              std::u16string_view defaultValue) const;
    // Decimal, or hexadecimal after "0x"/"0X"/"$"; anything else gives the default.
    int readInteger(std::u16string_view section, std::u16string_view key, int defaultValue) const;
    // Read as an integer: any value other than 0 is true.
    bool readBool(std::u16string_view section, std::u16string_view key, bool defaultValue) const;

    // Replaces the value where it stands; a new key goes to the end of its
    // section, a new section to the end of the file. A value that starts or
    // ends with a quote or a blank is written inside one more pair of quotes,
    // so that it reads back as it was. A refused write gives
    // "Unable to write to <path>".
    Status writeString(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    Status writeInteger(std::u16string_view section, std::u16string_view key, int value);
    Status writeBool(std::u16string_view section, std::u16string_view key, bool value);
    // Removes the key's line; a missing key or section is not an error.
    Status deleteKey(std::u16string_view section, std::u16string_view key);

    // The edits in order, as the calls above would make them one by one, but
    // with one read and at most one replacement of the file (none when nothing
    // changes). A name or value that cannot be written refuses the whole batch
    // before anything is written.
    // With a background writer the edits go through its thread, and the call
    // returns when they are in the file (or failed), as without it.
    Status apply(std::span<const IniEdit> edits);
    // As apply, but with a background writer it returns once the edits are
    // handed over: what can be checked at once is, and a failure of the
    // replacement itself comes later through takeWriteFailures. For the
    // writes that come with every page turn.
    Status applyInBackground(std::span<const IniEdit> edits);

    // How many times this object has replaced the file: a failure reported
    // once is reported again only after a write went through.
    std::uint64_t storedWrites() const;

    // From now on the file is replaced on a thread of its own (IniWriter.h):
    // a write checks the edits and the file, hands them over and returns
    // without waiting for the disk. Every IniFile on this path reads and
    // writes through that thread while this object or a copy lives.
    // `failed` runs on that thread after a write failed there; the failures
    // themselves are taken on the caller's thread (takeWriteFailures).
    void writeInBackground(std::function<void()> failed);
    // Waits until every write handed over is in the file or has failed.
    void flush() const;
    // The failures of background writes since the last call, oldest first.
    std::vector<Status> takeWriteFailures();

private:
    std::shared_ptr<ini::BackgroundWriter> writer() const;

    std::u16string m_path;
    std::uint64_t m_storedWrites = 0;
    std::shared_ptr<ini::BackgroundWriter> m_writer;
    // The text as last read or written, or nothing; copies share it.
    mutable std::shared_ptr<const ini::Snapshot> m_snapshot;
};

// The integer rule of the settings file, exposed for the tests and for
// callers that parse a value they already hold.
int parseIniInteger(std::u16string_view text, int defaultValue);

} // namespace wenlark
