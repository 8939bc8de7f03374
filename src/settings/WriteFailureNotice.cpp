/*
 * Decides whether a failure reaches an error box: a refused settings write shows once, then stays
 * hidden until the file's replacement count changes; other failures always show.
 */
#include "settings/WriteFailureNotice.h"

#include "base/FileMessages.h"

namespace wenlark {

WriteFailureNotice::WriteFailureNotice(std::u16string settingsPath) : m_refusal(unableToWriteMessage(settingsPath)) {}

bool WriteFailureNotice::isSettingsWriteFailure(const Status& status) const
{
    // The reason, when there is one, follows on its own line.
    const std::u16string& message = status.message();
    // Requiring the end or a newline after the prefix keeps a longer path that shares this prefix
    // from matching.
    return message.starts_with(m_refusal) && (message.size() == m_refusal.size() || message[m_refusal.size()] == u'\n');
}

bool WriteFailureNotice::shouldShow(const Status& status, std::uint64_t storedWrites)
{
    if (status.ok())
        return false;
    if (!isSettingsWriteFailure(status))
        return true;
    if (m_shown && storedWrites == m_storedWhenShown)
        return false;
    m_shown = true;
    m_storedWhenShown = storedWrites;
    return true;
}

} // namespace wenlark
