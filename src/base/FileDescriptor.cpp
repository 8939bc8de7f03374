/*
 * Closes a held descriptor once, and reads until a buffer fills or the file ends.
 */
#include "base/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

namespace wenlark {

bool FileDescriptor::close()
{
    if (m_fd < 0)
        return true;
    const int fd = m_fd;
    // The descriptor is cleared before closing, so it is never closed twice, even when close
    // fails.
    m_fd = -1;
    return ::close(fd) == 0;
}

ssize_t readFully(int fd, char* data, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, data + filled, size - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

} // namespace wenlark
