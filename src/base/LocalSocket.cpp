/*
 * Wraps AF_UNIX stream sockets in plain system calls: a listener bound to a path, a connect
 * limited by a send timeout, and loops that send and receive. Sending and receiving both poll
 * against one steady-clock deadline fixed on entry, so retries after EINTR or EAGAIN never stretch
 * the whole wait past the patience given. Sockets come back through FileDescriptor out-parameters,
 * which stay closed on any failure.
 */
#include "base/LocalSocket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace wenlark {
namespace {

// False when the path does not fit an address.
bool addressOf(const std::string& path, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than sun_path so that the zeroed tail ends it with a NUL. An
    // embedded NUL would name a shorter path.
    if (path.empty() || path.size() >= sizeof address.sun_path || path.find('\0') != std::string::npos)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

using Deadline = std::chrono::steady_clock::time_point;

// Waits until `events` come on `fd`, at most until `deadline`; false on a timeout or a failure.
bool waitFor(int fd, short events, Deadline deadline)
{
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd watched{fd, events, 0};
        // A deadline already passed gives a zero timeout: one last check that does not block,
        // rather than a negative value, which poll takes as an endless wait.
        const int ready = ::poll(&watched, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready > 0)
            return true;
        // Only an interrupted poll is retried, with the time left worked out again.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

void listenOnPath(const std::string& path, int backlog, FileDescriptor& listening)
{
    listening.close();
    sockaddr_un address;
    if (!addressOf(path, address))
        return;
    FileDescriptor made(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!made.isOpen())
        return;
    ::unlink(path.c_str()); // a socket left by a start that died
    if (::bind(made.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return;
    // The folder is the user's own already; the socket says so too.
    if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(made.get(), backlog) != 0) {
        ::unlink(path.c_str());
        return;
    }
    // The caller gets the socket only after bind, chmod and listen have all succeeded. Every
    // earlier return lets `made` close it.
    listening.reset(made.release());
}

int acceptConnection(int listening)
{
    for (;;) {
        const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

void connectToPath(const std::string& path, std::chrono::milliseconds patience, FileDescriptor& connection)
{
    connection.close();
    sockaddr_un address;
    if (!addressOf(path, address))
        return;
    FileDescriptor made(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!made.isOpen())
        return;
    // A blocking connect waits while the listener's queue is full, for as long as the send timeout.
    timeval wait{static_cast<time_t>(patience.count() / 1000),
                 static_cast<suseconds_t>(patience.count() % 1000 * 1000)};
    ::setsockopt(made.get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    // A patience of 1500 ms gives 1 s and 500000 µs in the timeout above. A connect cut short by a
    // signal is tried again.
    int connected = -1;
    do {
        connected = ::connect(made.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (connected != 0 && errno == EINTR);
    if (connected == 0)
        connection.reset(made.release());
}

bool sendAll(int fd, std::string_view bytes, std::chrono::milliseconds patience)
{
    const Deadline deadline = std::chrono::steady_clock::now() + patience;
    while (!bytes.empty()) {
        if (!waitFor(fd, POLLOUT, deadline))
            return false;
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        // EAGAIN means the buffer filled again after poll said there was room, so the loop waits
        // again within the same deadline.
        if (sent < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

Received receiveByte(int fd, char& byte, std::chrono::milliseconds patience)
{
    const Deadline deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (!waitFor(fd, POLLIN, deadline))
            return Received::TimedOut;
        // MSG_DONTWAIT keeps a readiness that turns out false from blocking past the deadline.
        const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        if (got == 1)
            return Received::Byte;
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Zero bytes means the other end shut down, and any other error counts as closed too.
        return Received::Closed;
    }
}

} // namespace wenlark
