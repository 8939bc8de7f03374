#pragma once

#include <string>
#include <utility>

namespace wenlark {

// The outcome of an operation that touches the file system. A failure carries
// the text the program shows in its error box; no exception leaves the core.
class [[nodiscard]] Status {
public:
    static Status success() { return Status(true, {}); }
    // `systemError` is the errno behind the failure, 0 when the system gave none.
    static Status failure(std::u16string message, int systemError = 0)
    {
        return Status(false, std::move(message), systemError);
    }

    bool ok() const { return m_ok; }
    // Empty on success; a failure's text may be empty too, and is still a failure.
    const std::u16string& message() const { return m_message; }
    int systemError() const { return m_systemError; }

private:
    Status(bool ok, std::u16string message, int systemError = 0)
        : m_ok(ok), m_message(std::move(message)), m_systemError(systemError)
    {
    }

    bool m_ok;
    std::u16string m_message;
    int m_systemError;
};

} // namespace wenlark
