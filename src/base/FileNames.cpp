#include "base/FileNames.h"

#include <algorithm>

#include "base/Codepage.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// A raw byte's stand-in: U+DC80..U+DCFF on its own, not the second half of a
// surrogate pair (a character beyond U+FFFF may end in those units too).
bool isEscapedByte(std::u16string_view text, size_t at)
{
    const char16_t unit = text[at];
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF && !(at > 0 && isHighSurrogate(text[at - 1]));
}

bool holdsEscapedBytes(std::u16string_view text)
{
    for (size_t at = 0; at < text.size(); ++at) {
        if (isEscapedByte(text, at))
            return true;
    }
    return false;
}

// The length of the well-formed UTF-8 character at `at`, 0 when there is none.
size_t utf8CharacterLength(std::string_view bytes, size_t at)
{
    const size_t length = std::min<size_t>(4, bytes.size() - at);
    for (size_t n = 1; n <= length; ++n) {
        if (isValidUtf8(bytes.substr(at, n)))
            return n;
    }
    return 0;
}

} // namespace

std::u16string fromNativePath(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return fromUtf8(bytes);
    std::u16string path;
    size_t runStart = 0;
    size_t at = 0;
    while (at < bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        if (const size_t length = utf8CharacterLength(bytes, at)) {
            at += length;
            continue;
        }
        path += fromUtf8(bytes.substr(runStart, at - runStart));
        path += static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[at]));
        runStart = ++at;
    }
    path += fromUtf8(bytes.substr(runStart));
    return path;
}

std::string nativePath(std::u16string_view path)
{
    if (!holdsEscapedBytes(path))
        return toUtf8(path);
    std::string bytes;
    size_t runStart = 0;
    for (size_t at = 0; at < path.size(); ++at) {
        if (!isEscapedByte(path, at))
            continue;
        bytes += toUtf8(path.substr(runStart, at - runStart));
        bytes += static_cast<char>(path[at] - kEscapeBase);
        runStart = at + 1;
    }
    bytes += toUtf8(path.substr(runStart));
    return bytes;
}

std::u16string displayedFileName(std::u16string_view name)
{
    if (!holdsEscapedBytes(name))
        return std::u16string(name);
    // Part by part: a GBK-named book may lie in a folder named in UTF-8.
    std::u16string shown;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find(u'/', start), name.size());
        const std::u16string_view part = name.substr(start, end - start);
        shown += holdsEscapedBytes(part) ? cp936::decode(nativePath(part)) : std::u16string(part);
        if (end < name.size())
            shown += u'/';
        start = end + 1;
    }
    return shown;
}

std::optional<std::u16string> cp936Spelling(std::u16string_view path)
{
    const size_t slash = path.rfind(u'/');
    const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    if (std::all_of(name.begin(), name.end(), [](char16_t unit) { return unit < 0x80; }))
        return std::nullopt;
    const std::string encoded = cp936::encode(name);
    // Characters CP936 does not have come out as "?": no file was named so.
    if (cp936::decode(encoded) != name)
        return std::nullopt;
    const std::string folder =
        slash == std::u16string_view::npos ? std::string() : nativePath(path.substr(0, slash + 1));
    return fromNativePath(folder + encoded);
}

} // namespace wenlark
