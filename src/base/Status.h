#pragma once

#include <string>
#include <utility>

namespace wenlark {

// The outcome of an operation that touches the file system. A failure carries
// the text the program shows in its error box; no exception leaves the core.
class [[nodiscard]] Status {
public:
    static Status success() { return Status(true, {}); }
    static Status failure(std::u16string message) { return Status(false, std::move(message)); }

    bool ok() const { return m_ok; }
    // Empty on success; a failure's text may be empty too, and is still a failure.
    const std::u16string& message() const { return m_message; }

private:
    Status(bool ok, std::u16string message) : m_ok(ok), m_message(std::move(message)) {}

    bool m_ok;
    std::u16string m_message;
};

} // namespace wenlark
