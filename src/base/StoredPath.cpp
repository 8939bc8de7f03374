/*
 * Turns a path into settings text that keeps every byte of it, and turns that text back into the
 * path. storedPathText works on the path's native bytes, writes the bytes the settings reader
 * would lose or misread as "%" and two uppercase hex digits, and reads the result as UTF-8.
 * pathFromStoredText undoes the escapes, accepting hex digits in either case, and then requires an
 * absolute path with no NUL before converting it back.
 */
#include "base/StoredPath.h"

#include "base/FileNames.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

constexpr char kEscape = '%';
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Only the first and last byte are tested against these, so an inner blank or quote stays as it
// is.
bool isStrippedAtAnEnd(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '"' || byte == '\'';
}

void appendEscaped(std::string& out, unsigned char byte)
{
    out += kEscape;
    // High nibble first: 0xE4 becomes "%E4", and '%' itself (0x25) becomes "%25".
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

} // namespace

std::u16string storedPathText(std::u16string_view path)
{
    const std::string bytes = nativePath(path);
    // In a path that is not UTF-8 as a whole, a few bytes of a GBK name may
    // still form UTF-8 characters by chance: every byte beyond ASCII is escaped.
    const bool utf8 = isValidUtf8(bytes);
    std::string text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        // "/a " becomes "/a%20" but "/a b" keeps its space; a one-byte path is both ends at once.
        const bool atAnEnd = at == 0 || at + 1 == bytes.size();
        const bool escaped = byte >= 0x80 ? !utf8
                                          : byte < 0x20 || byte == 0x7F || bytes[at] == kEscape ||
                                                (atAnEnd && isStrippedAtAnEnd(bytes[at]));
        if (escaped)
            appendEscaped(text, byte);
        else
            text += bytes[at];
    }
    return fromUtf8(text);
}

std::optional<std::u16string> pathFromStoredText(std::u16string_view text)
{
    const std::string stored = toUtf8(text);
    std::string bytes;
    bytes.reserve(stored.size());
    for (size_t at = 0; at < stored.size(); ++at) {
        if (stored[at] != kEscape) {
            bytes += stored[at];
            continue;
        }
        // The same rule as the handover line: "%4" at the end of the text fails the whole path.
        if (at + 2 >= stored.size())
            return std::nullopt;
        const int high = hexValue(stored[at + 1]);
        const int low = hexValue(stored[at + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        at += 2;
    }
    // An empty result is refused here, so stored text that is empty never yields a path.
    if (bytes.empty() || bytes.front() != '/' || bytes.find('\0') != std::string::npos)
        return std::nullopt;
    return fromNativePath(bytes);
}

} // namespace wenlark
