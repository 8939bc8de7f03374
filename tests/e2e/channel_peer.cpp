// Another program on the reader's channel, for the end-to-end tests: it
// sends what a start would not, holds connections open, or listens where the
// reader would look for its window.
//
//   channel_peer send SOCKET BYTES_FILE HOLD_MS   one message, then prints the answer
//   channel_peer endless SOCKET MEGABYTES         a line that never ends
//   channel_peer flood SOCKET COUNT HOLD_MS       many silent connections
//   channel_peer squat SOCKET LOG answer|silent   listens, logs what comes

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

sockaddr_un addressOf(const char* path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    return address;
}

int connectTo(const char* path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void sendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// The answer within five seconds, or "(none)" when the window closes or says nothing.
std::string answerOf(int fd)
{
    timeval wait{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char answer[16];
    const ssize_t got = ::recv(fd, answer, sizeof answer, 0);
    return got > 0 ? std::string(answer, static_cast<size_t>(got)) : std::string("(none)");
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "send" && argc == 5) {
        std::ifstream in(argv[3], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const int fd = connectTo(argv[2]);
        if (fd < 0) {
            std::puts("(unreachable)");
            return 0;
        }
        sendAll(fd, bytes.data(), bytes.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[4])));
        std::puts(answerOf(fd).c_str());
        ::close(fd);
        return 0;
    }
    if (mode == "endless" && argc == 4) {
        const int fd = connectTo(argv[2]);
        if (fd < 0) {
            std::puts("(unreachable)");
            return 0;
        }
        const std::string block(1 << 20, 'a');
        for (int i = 0; i < std::atoi(argv[3]); ++i)
            sendAll(fd, block.data(), block.size());
        std::puts(answerOf(fd).c_str());
        ::close(fd);
        return 0;
    }
    if (mode == "flood" && argc == 5) {
        std::vector<int> fds;
        for (int i = 0; i < std::atoi(argv[3]); ++i) {
            const int fd = connectTo(argv[2]);
            if (fd >= 0)
                fds.push_back(fd);
        }
        std::printf("%zu\n", fds.size());
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[4])));
        for (const int fd : fds)
            ::close(fd);
        return 0;
    }
    if (mode == "squat" && argc == 5) {
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(argv[2]);
        ::unlink(argv[2]);
        if (::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(server, 16) != 0) {
            std::perror("squat");
            return 1;
        }
        ::chmod(argv[2], 0777);
        const bool answers = std::strcmp(argv[4], "answer") == 0;
        for (;;) {
            const int fd = ::accept(server, nullptr, nullptr);
            if (fd < 0)
                continue;
            char buffer[4096];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got > 0) {
                std::ofstream log(argv[3], std::ios::binary | std::ios::app);
                log.write(buffer, got);
            }
            if (answers)
                sendAll(fd, "1", 1);
            else
                std::this_thread::sleep_for(std::chrono::hours(1));
            ::close(fd);
        }
    }
    std::fprintf(stderr, "usage: see the top of channel_peer.cpp\n");
    return 2;
}
