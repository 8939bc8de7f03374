/*
 * Builds a path's three spellings together, from system bytes or from program text, so that they
 * stay consistent.
 */
#include "base/FilePath.h"

#include "base/FileNames.h"

namespace wenlark {

FilePath FilePath::fromNative(std::string_view bytes)
{
    FilePath path;
    path.m_native = bytes;
    path.m_text = fromNativePath(bytes);
    // The displayed form is derived from the UTF-16 text, not from the bytes.
    path.m_displayed = displayedFileName(path.m_text);
    return path;
}

FilePath FilePath::fromText(std::u16string_view text)
{
    FilePath path;
    path.m_native = nativePath(text);
    path.m_text = text;
    path.m_displayed = displayedFileName(text);
    return path;
}

FilePath FilePath::entry(std::string_view nativeName, std::string_view trailing) const
{
    std::string part(nativeName);
    part += trailing;
    const std::u16string text = fromNativePath(part);
    FilePath path;
    // Each spelling is extended separately, so the folder's text is never converted again.
    path.m_native = m_native + part;
    path.m_text = m_text + text;
    path.m_displayed = m_displayed + displayedFileName(text);
    return path;
}

} // namespace wenlark
