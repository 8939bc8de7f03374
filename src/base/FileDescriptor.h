#pragma once

#include <cstddef>
#include <sys/types.h>

namespace wenlark {

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // Closes now, so that a failing close (a delayed write error) is seen.
    bool close();
    // Takes `fd` in place of the one held, which is closed.
    void reset(int fd)
    {
        close();
        m_fd = fd;
    }
    // Gives the descriptor up without closing it.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Reads up to `size` bytes, fewer only at the end of the file; -1 (errno set) on an error.
ssize_t readFully(int fd, char* data, std::size_t size);

} // namespace wenlark
