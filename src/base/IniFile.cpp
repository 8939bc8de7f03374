// Index of this file:
// [SECTION] Reading a value
// [SECTION] Editing the file
// [SECTION] The integer rule
// [SECTION] IniFile
//
// The line syntax lives in IniSyntax.cpp; loading, encodings and replacing
// the file in IniStorage.cpp.

#include "base/IniFile.h"
#include "base/FileNames.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/utf16.h>

#include "base/FileMessages.h"
#include "base/IniSnapshot.h"
#include "base/IniStorage.h"
#include "base/IniSyntax.h"
#include "base/IniWriter.h"
#include "base/TextEncoding.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

using namespace ini;

constexpr size_t kMaxValueLength = 2047;

//-----------------------------------------------------------------------------
// [SECTION] Reading a value
//-----------------------------------------------------------------------------

struct CurrentText {
    LoadResult result = LoadResult::Missing;
    int error = 0;
    std::shared_ptr<const Snapshot> snapshot; // of a loaded file
};

// The file as it is now. The kept text serves while a stat shows the same
// identity, and so does the text the background writer last wrote;
// otherwise the file is read and converted again and kept.
CurrentText currentText(const std::u16string& path, std::shared_ptr<const Snapshot>& kept,
                        const BackgroundWriter* writer = nullptr)
{
    const std::string native = wenlark::nativePath(path);
    struct stat info {};
    if ((kept || writer) && native.find('\0') == std::string::npos && ::stat(native.c_str(), &info) == 0) {
        const FileIdentity identity = FileIdentity::of(info);
        if (kept && identity == kept->identity)
            return {LoadResult::Loaded, 0, kept};
        if (writer) {
            if (std::shared_ptr<const Snapshot> written = writer->published(identity)) {
                kept = std::move(written);
                return {LoadResult::Loaded, 0, kept};
            }
        }
    }
    kept.reset();
    auto fresh = std::make_shared<Snapshot>();
    const LoadedFile file = loadFile(native, fresh->text);
    if (file.result != LoadResult::Loaded)
        return {file.result, file.error, nullptr};
    convertToUtf8(fresh->text);
    fresh->identity = file.identity;
    fresh->mode = file.mode;
    kept = std::move(fresh);
    return {LoadResult::Loaded, 0, kept};
}

// The raw text after "=" of the key: from an edit not yet in the file, or
// from the file. `held` keeps the text of a pending edit.
std::optional<std::string_view> rawValue(const std::u16string& path, std::shared_ptr<const Snapshot>& kept,
                                         const BackgroundWriter* writer, const NameMatcher& section,
                                         const NameMatcher& key, std::string& held)
{
    if (writer) {
        // Asked before the file is looked at: an edit that is no longer
        // pending is in the file by then.
        switch (writer->pendingValue(section, key, held)) {
        case BackgroundWriter::Pending::Written: return std::string_view(held);
        case BackgroundWriter::Pending::Deleted: return std::nullopt;
        case BackgroundWriter::Pending::None: break;
        }
        // A name that does not fold cannot be looked up among the pending
        // edits; the file has them once the writer is done.
        if (!section.folded() || !key.folded())
            writer->flush();
    }
    const CurrentText current = currentText(path, kept, writer);
    if (current.result != LoadResult::Loaded)
        return std::nullopt;
    const Snapshot& file = *current.snapshot;
    return file.index().findValue(section, key);
}

std::optional<std::u16string> readValue(const std::u16string& path, std::shared_ptr<const Snapshot>& kept,
                                        const BackgroundWriter* writer, std::u16string_view section,
                                        std::u16string_view key)
{
    std::string held;
    // The snapshot stays alive (in `kept`) while the view into it is used.
    const std::optional<std::string_view> raw =
        rawValue(path, kept, writer, NameMatcher(section), NameMatcher(key), held);
    if (!raw)
        return std::nullopt;

    std::string_view value = trimmed(*raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    // No UTF-8 character takes more than 3 bytes per UTF-16 unit: converting
    // this much is enough for the cut, whatever the line's length.
    std::u16string units = fromUtf8(value.substr(0, kMaxValueLength * 3 + 3));
    if (units.size() > kMaxValueLength) {
        units.resize(kMaxValueLength);
        // Never leave half of a surrogate pair at the cut.
        if (U16_IS_LEAD(units.back()))
            units.pop_back();
    }
    return units;
}

//-----------------------------------------------------------------------------
// [SECTION] Editing the file
//-----------------------------------------------------------------------------

// A span of the old text replaced by new text; spans start and end on line
// boundaries.
struct Splice {
    size_t from = 0;
    size_t to = 0;
    std::string text;
};

} // namespace

std::string ini::storedValue(std::u16string_view value)
{
    const auto stripped = [](char16_t c) { return c == u'"' || c == u'\'' || c == u' ' || c == u'\t'; };
    if (value.empty() || (!stripped(value.front()) && !stripped(value.back())))
        return toUtf8(value);
    std::string quoted(1, '"');
    quoted += toUtf8(value);
    quoted += '"';
    return quoted;
}

namespace {

// Applies one edit to `text`. When the text changes, the whole of it is built
// in `out`, every line ended by CR LF, and true is returned; a write of the
// value already there or a delete of a missing key leaves it untouched.
bool editText(const std::string& text, const IniEdit& edit, std::string& out)
{
    const NameMatcher section(edit.section);
    const NameMatcher key(edit.key);
    const std::string value = edit.kind == IniEdit::Kind::Write ? storedValue(edit.value) : std::string();
    const bool deleting = edit.kind == IniEdit::Kind::Delete;

    // Only the lines up to the end of the section are looked at.
    std::vector<Splice> splices;
    bool sectionFound = false;
    bool keyFound = false;
    size_t insertAt = 0; // after the section's last non-blank line
    // Up to the section, only the lines that can open one are looked at.
    Line line;
    for (size_t from = 0; !sectionFound && nextBracketLine(text, from, line); from = line.next) {
        const ParsedLine parsed = parseLine(std::string_view(text.data() + line.start, line.end - line.start));
        if (parsed.kind == LineKind::Section && section.matches(parsed.name)) {
            sectionFound = true;
            insertAt = line.next;
        }
    }
    const bool lastLineBlank = sectionFound || lastLineIsBlank(text);
    LineCursor cursor(text, sectionFound ? insertAt : text.size());
    while (cursor.next(line)) {
        const std::string_view content(text.data() + line.start, line.end - line.start);
        const ParsedLine parsed = parseLine(content);
        if (parsed.kind == LineKind::Section)
            break;
        if (!trimmed(content).empty())
            insertAt = line.next;
        if (parsed.kind != LineKind::Key || !key.matches(parsed.name))
            continue;
        if (deleting) {
            // Every copy goes, so that no shadowed duplicate reappears.
            splices.push_back({line.start, line.next, {}});
        } else if (!keyFound) {
            if (parsed.value == value)
                return false; // nothing changes; spare the disk
            // The key keeps its spelling and place; only the value changes.
            std::string replaced(content.substr(0, parsed.equalsAt + 1));
            replaced += value;
            replaced += kLineEnd;
            splices.push_back({line.start, line.next, std::move(replaced)});
            keyFound = true;
            break; // the first copy is the one written
        }
        keyFound = true;
    }

    if (deleting && !keyFound)
        return false;
    if (!deleting && !sectionFound) {
        // A blank line keeps the new section apart from the one before it.
        std::string added = lastLineBlank ? "" : std::string(kLineEnd);
        added += '[' + section.utf8() + ']';
        added += kLineEnd;
        added += key.utf8() + '=' + value;
        added += kLineEnd;
        splices.push_back({text.size(), text.size(), std::move(added)});
    } else if (!deleting && !keyFound) {
        splices.push_back({insertAt, insertAt, key.utf8() + '=' + value + std::string(kLineEnd)});
    }

    out.clear();
    // Room for a CR before every LF of a file written with bare LFs.
    out.reserve(text.size() + text.size() / 8 + value.size() + section.utf8().size() + key.utf8().size() + 16);
    size_t copied = 0;
    for (const Splice& splice : splices) {
        appendLines(out, std::string_view(text).substr(copied, splice.from - copied));
        out += splice.text;
        copied = splice.to;
    }
    appendLines(out, std::string_view(text).substr(copied));
    return true;
}

// Why the file as read cannot be replaced, if it cannot: refused, or
// read-only. The rename would replace a read-only file as well; honour its
// mode. Root may write any file, so a file with no write bit at all is
// read-only for root too, as for the import copy.
Status replaceableStatus(const std::u16string& path, LoadResult result, mode_t mode, int error)
{
    if (result == LoadResult::Refused)
        return Status::failure(unableToWriteMessage(path, error), error);
    if (result == LoadResult::Loaded) {
        const bool noWriteBit = (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
        if (noWriteBit || ::faccessat(AT_FDCWD, wenlark::nativePath(path).c_str(), W_OK, AT_EACCESS) != 0) {
            const int refusal = noWriteBit ? EACCES : errno;
            return Status::failure(unableToWriteMessage(path, refusal), refusal);
        }
    }
    return Status::success();
}

} // namespace

Status ini::checkEdits(const std::u16string& path, std::span<const IniEdit> edits)
{
    if (path.empty())
        return Status::failure(unableToWriteMessage(path));
    for (const IniEdit& edit : edits) {
        if (edit.kind == IniEdit::Kind::Write && !isWritableEntry(edit.section, edit.key, edit.value))
            return Status::failure(unableToWriteMessage(path));
    }
    return Status::success();
}

Status ini::checkReplaceable(const std::u16string& path)
{
    const LoadedFile file = probeFile(wenlark::nativePath(path));
    return replaceableStatus(path, file.result, file.mode, file.error);
}

// Every write goes through here: read the file as it is now, apply the edits
// in order, replace the file once. The edits are checked first, so a refused
// batch writes nothing.
Status ini::editFile(const std::u16string& path, std::shared_ptr<const Snapshot>& kept, std::span<const IniEdit> edits,
                     std::uint64_t& storedWrites)
{
    if (Status checked = checkEdits(path, edits); !checked.ok())
        return checked;
    if (edits.empty())
        return Status::success();

    const CurrentText file = currentText(path, kept);
    if (Status replaceable = replaceableStatus(path, file.result, file.snapshot ? file.snapshot->mode : 0, file.error);
        !replaceable.ok())
        return replaceable;
    ScratchBuffer fileScratch(fileBuffer());
    std::string& text = fileScratch.get();
    if (file.snapshot)
        text.assign(file.snapshot->text);

    ScratchBuffer outScratch(outputBuffer());
    std::string& out = outScratch.get();
    bool changed = false;
    for (const IniEdit& edit : edits) {
        if (editText(text, edit, out)) {
            text.swap(out);
            changed = true;
        }
    }
    if (!changed)
        return Status::success();

    const std::optional<mode_t> keepMode = file.snapshot ? std::optional<mode_t>(file.snapshot->mode) : std::nullopt;
    std::optional<struct stat> written;
    Status stored = storeFile(path, text, keepMode, written);
    if (!stored.ok())
        return stored;
    ++storedWrites;
    kept.reset();
    if (written) {
        // Kept as a read of the file would convert it. The text is kept in
        // well-formed UTF-8 and the edits add only that, so a read gives the
        // bytes back as they are but for a leading mark (one storeFile may
        // have added, or one the text began with): no second pass over the
        // file at every page turn.
        auto fresh = std::make_shared<Snapshot>();
        fresh->text = std::move(text);
        if (fresh->text.starts_with(markOf(TextEncoding::Utf8WithMark)))
            fresh->text.erase(0, markOf(TextEncoding::Utf8WithMark).size());
        fresh->identity = FileIdentity::of(*written);
        fresh->mode = written->st_mode & 07777;
        kept = std::move(fresh);
    }
    return stored;
}

namespace {

//-----------------------------------------------------------------------------
// [SECTION] The integer rule
//-----------------------------------------------------------------------------

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

unsigned hexValue(char16_t c)
{
    if (c <= u'9')
        return c - u'0';
    return (c | 0x20) - u'a' + 10;
}

} // namespace

int parseIniInteger(std::u16string_view text, int defaultValue)
{
    size_t digitsAt = 0;
    bool hex = false;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        hex = true;
        digitsAt = 2;
    } else if (text.size() > 1 && text[0] == u'$') {
        hex = true;
        digitsAt = 1;
    }
    if (hex) {
        // Up to 32 bits, taken as the two's complement: 0xFFFFFFFF is -1.
        uint64_t value = 0;
        for (size_t i = digitsAt; i < text.size(); ++i) {
            if (!isHexDigit(text[i]))
                return defaultValue;
            value = value << 4 | hexValue(text[i]);
            if (value > 0xFFFFFFFFu)
                return defaultValue;
        }
        return static_cast<int>(static_cast<uint32_t>(value));
    }

    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return defaultValue;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9')
            return defaultValue;
        value = value * 10 + (c - u'0');
        if (value > int64_t{INT32_MAX} + 1)
            return defaultValue;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return defaultValue;
    return static_cast<int>(value);
}

//-----------------------------------------------------------------------------
// [SECTION] IniFile
//-----------------------------------------------------------------------------

IniFile::IniFile(std::u16string path) : m_path(std::move(path)) {}

std::u16string IniFile::readString(std::u16string_view section, std::u16string_view key,
                                   std::u16string_view defaultValue) const
{
    const std::shared_ptr<BackgroundWriter> through = writer();
    std::optional<std::u16string> value = readValue(m_path, m_snapshot, through.get(), section, key);
    return value ? std::move(*value) : std::u16string(defaultValue);
}

int IniFile::readInteger(std::u16string_view section, std::u16string_view key, int defaultValue) const
{
    const std::shared_ptr<BackgroundWriter> through = writer();
    const std::optional<std::u16string> value = readValue(m_path, m_snapshot, through.get(), section, key);
    return value ? parseIniInteger(*value, defaultValue) : defaultValue;
}

bool IniFile::readBool(std::u16string_view section, std::u16string_view key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

IniEdit IniEdit::string(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    return {Kind::Write, std::u16string(section), std::u16string(key), std::u16string(value)};
}

IniEdit IniEdit::integer(std::u16string_view section, std::u16string_view key, int value)
{
    return {Kind::Write, std::u16string(section), std::u16string(key), decimalText(value)};
}

IniEdit IniEdit::boolean(std::u16string_view section, std::u16string_view key, bool value)
{
    return {Kind::Write, std::u16string(section), std::u16string(key), value ? u"1" : u"0"};
}

IniEdit IniEdit::removal(std::u16string_view section, std::u16string_view key)
{
    return {Kind::Delete, std::u16string(section), std::u16string(key), {}};
}

Status IniFile::apply(std::span<const IniEdit> edits)
{
    const std::shared_ptr<BackgroundWriter> through = writer();
    if (!through)
        return editFile(m_path, m_snapshot, edits, m_storedWrites);
    if (Status handed = applyInBackground(edits); !handed.ok())
        return handed;
    through->flush();
    std::vector<Status> failures = through->takeFailures();
    return failures.empty() ? Status::success() : std::move(failures.front());
}

Status IniFile::applyInBackground(std::span<const IniEdit> edits)
{
    const std::shared_ptr<BackgroundWriter> through = writer();
    if (!through)
        return editFile(m_path, m_snapshot, edits, m_storedWrites);
    // What would refuse the batch is found here, at once, as without the
    // writer; only a failure of the replacement itself comes later.
    if (Status checked = checkEdits(m_path, edits); !checked.ok())
        return checked;
    if (edits.empty())
        return Status::success();
    if (Status replaceable = checkReplaceable(m_path); !replaceable.ok())
        return replaceable;
    if (!BackgroundWriter::canHand(edits)) {
        through->flush();
        return editFile(m_path, m_snapshot, edits, m_storedWrites);
    }
    through->hand(edits);
    return Status::success();
}

std::shared_ptr<BackgroundWriter> IniFile::writer() const
{
    return m_writer ? m_writer : BackgroundWriter::find(m_path);
}

std::uint64_t IniFile::storedWrites() const
{
    const std::shared_ptr<BackgroundWriter> through = writer();
    return m_storedWrites + (through ? through->storedWrites() : 0);
}

void IniFile::writeInBackground(std::function<void()> failed)
{
    if (!m_path.empty())
        m_writer = BackgroundWriter::start(m_path, std::move(failed));
}

void IniFile::flush() const
{
    if (const std::shared_ptr<BackgroundWriter> through = writer())
        through->flush();
}

std::vector<Status> IniFile::takeWriteFailures()
{
    const std::shared_ptr<BackgroundWriter> through = writer();
    return through ? through->takeFailures() : std::vector<Status>();
}

Status IniFile::writeString(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    const IniEdit edit = IniEdit::string(section, key, value);
    return apply({&edit, 1});
}

Status IniFile::writeInteger(std::u16string_view section, std::u16string_view key, int value)
{
    const IniEdit edit = IniEdit::integer(section, key, value);
    return apply({&edit, 1});
}

Status IniFile::writeBool(std::u16string_view section, std::u16string_view key, bool value)
{
    const IniEdit edit = IniEdit::boolean(section, key, value);
    return apply({&edit, 1});
}

Status IniFile::deleteKey(std::u16string_view section, std::u16string_view key)
{
    const IniEdit edit = IniEdit::removal(section, key);
    return apply({&edit, 1});
}

} // namespace wenlark
