#pragma once

#include <string>
#include <string_view>

namespace wenlark {

// The texts of the error boxes about files, built in one place so that every
// module words the same failure the same way. `error` is an errno value; its
// system text is shown as the reason.

// "Cannot open file "<path>". <reason>"
std::u16string cannotOpenFileMessage(std::u16string_view path, int error);
// The same with a reason no errno value words, such as "Not a regular file".
std::u16string cannotOpenFileMessage(std::u16string_view path, std::u16string_view reason);
// "Cannot create file "<path>". <reason>"
std::u16string cannotCreateFileMessage(std::u16string_view path, int error);
// "Unable to write to <path>": the settings file's refusal. With an errno the
// system's reason follows on a second line.
std::u16string unableToWriteMessage(std::u16string_view path, int error = 0);

// The system's text for an errno value.
std::u16string systemErrorText(int error);

} // namespace wenlark
