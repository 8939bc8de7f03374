#pragma once

#include <string>
#include <utility>

namespace wenlark {

// The outcome of an operation that touches the file system. A failure carries
// the text the program shows in its error box; no exception leaves the core.
class [[nodiscard]] Status {
public:
    static Status success() { return Status(); }
    static Status failure(std::u16string message) { return Status(std::move(message)); }

    bool ok() const { return m_message.empty(); }
    const std::u16string& message() const { return m_message; }

private:
    Status() = default;
    explicit Status(std::u16string message) : m_message(std::move(message)) {}

    std::u16string m_message;
};

} // namespace wenlark
