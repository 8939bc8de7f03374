/*
 * Builds the error texts about files. Each names the path as the user reads it and adds a reason,
 * which for an errno value is the system's text.
 */
#include "base/FileMessages.h"

#include <cstring>

#include "base/FileNames.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

// For the lead "Cannot open file", path a.txt and reason "Not a regular file", this gives: Cannot
// open file "a.txt". Not a regular file
std::u16string quotedPathMessage(std::u16string_view lead, std::u16string_view path, std::u16string_view reason)
{
    std::u16string message(lead);
    message += u" \"";
    message += displayedFileName(path);
    message += u"\". ";
    message += reason;
    return message;
}

} // namespace

std::u16string cannotOpenFileMessage(std::u16string_view path, int error)
{
    return quotedPathMessage(u"Cannot open file", path, systemErrorText(error));
}

std::u16string cannotOpenFileMessage(std::u16string_view path, std::u16string_view reason)
{
    return quotedPathMessage(u"Cannot open file", path, reason);
}

std::u16string cannotCreateFileMessage(std::u16string_view path, int error)
{
    return quotedPathMessage(u"Cannot create file", path, systemErrorText(error));
}

std::u16string unableToWriteMessage(std::u16string_view path, int error)
{
    std::u16string message = u"Unable to write to ";
    message += displayedFileName(path);
    // An error of 0, the default, leaves the message on one line with no reason.
    if (error != 0) {
        message += u'\n';
        message += systemErrorText(error);
    }
    return message;
}

std::u16string systemErrorText(int error)
{
    // The C library's messages are UTF-8 under the program's locale.
    return fromUtf8(std::strerror(error));
}

} // namespace wenlark
