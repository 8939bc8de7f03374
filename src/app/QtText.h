#pragma once

#include <QString>
#include <string>

namespace wenlark {

// The core keeps text as UTF-16 like QString, so these are plain copies.
inline QString toQt(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string toU16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

} // namespace wenlark
