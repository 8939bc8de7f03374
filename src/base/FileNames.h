#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wenlark {

// File names are bytes. A name that is not UTF-8 (GBK names are common after
// unpacking an archive made on a Chinese Windows) must still reach open()
// byte for byte, so the program's UTF-16 paths carry each byte that is not
// part of a UTF-8 character as the unpaired surrogate U+DC00 + byte, and the
// conversion back gives the byte again.
std::u16string fromNativePath(std::string_view bytes);
std::string nativePath(std::u16string_view path);

// A file name as the user reads it, in the title, in messages and as the
// book's settings section: a name that was not UTF-8 is read as CP936. A
// whole path is read part by part.
std::u16string displayedFileName(std::u16string_view name);

// The same path with its last part spelled in CP936 bytes, when that part has
// characters beyond ASCII and all of them exist in CP936: where a book named
// in GBK is found again from the name the settings file keeps.
std::optional<std::u16string> cp936Spelling(std::u16string_view path);

} // namespace wenlark
