/*
 * Tests the channel that keeps one window per program folder. The first start to settle takes the
 * lock file and serves; a later start hands its book path over the local socket, gets HandedOver,
 * and the serving side emits bookHandedOver. A start that holds no lock waits up to its patience
 * for a window that listens, and returns NoWindow if none appears. The serving side only answers
 * while this thread runs its event loop, so each other start runs on another thread or process
 * while this one processes events. Raw socket clients check that bad messages are dropped
 * unanswered, that open connections are capped, and that another user is refused.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "app/InstanceChannel.h"

namespace wenlark {
namespace {

TEST(InstanceChannelTest, TheNameFollowsTheProgramFolder)
{
    // clang-format off
    struct Case {
        const char* what;
        QString first;
        QString second;
        bool sameName;
    } cases[] = {
        {"the same folder", "/opt/Wenlark/", "/opt/Wenlark/", true},
        {"another folder", "/opt/Wenlark/", "/home/reader/Wenlark/", false},
        {"a folder inside it", "/opt/Wenlark/", "/opt/Wenlark/copy/", false},
        {"differing in case", "/opt/Wenlark/", "/opt/wenlark/", false},
        {"Chinese names", "/home/读者/小说/", "/home/读者/小说2/", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString first = InstanceChannel::channelName(c.first);
        const QString second = InstanceChannel::channelName(c.second);
        // Names are equal only for identical folder strings: a subfolder, another case or one more
        // character gives another name.
        EXPECT_EQ(first == second, c.sameName);
        // A socket name must stay short and plain, whatever the folder holds.
        for (const QString& name : {first, second}) {
            EXPECT_LE(name.size(), 64);
            for (const QChar ch : name)
                EXPECT_TRUE((ch.isLetterOrNumber() && ch.unicode() < 128) || ch == u'-') << name.toStdString();
        }
    }
}

// A serving window and the files its channel uses.
class ServingChannel {
public:
    // dir is declared first, so it exists before its folder builds the two paths, and server is
    // built last from them.
    ServingChannel()
        : lockFile(QString::fromStdString(dir.folder() + ".Wenlark.lock")),
          socketFile(QString::fromStdString(dir.folder() + "channel")), server(lockFile, socketFile)
    {
    }

    test::TempDir dir;
    QString lockFile;
    QString socketFile;
    InstanceChannel server;
};

// What a start in another thread settles on, while this thread serves.
InstanceChannel::Start settleElsewhere(const ServingChannel& serving, const QString& book,
                                       std::chrono::milliseconds patience)
{
    // settle blocks until it has an answer or its patience runs out, so it runs on its own thread.
    auto start = std::async(std::launch::async, [&] {
        InstanceChannel other(serving.lockFile, serving.socketFile);
        return other.settle(book, patience);
    });
    // Keeps this thread's event loop turning so the serving channel can accept and answer while
    // the other start waits.
    while (start.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return start.get();
}

TEST(InstanceChannelTest, TheLockHolderTakesTheBooksOfLaterStarts)
{
    ServingChannel serving;
    // With no holder yet, the first settle takes the lock at once, even with no patience.
    ASSERT_EQ(serving.server.settle({}, std::chrono::milliseconds(0)), InstanceChannel::Start::Serve);
    QSignalSpy handed(&serving.server, &InstanceChannel::bookHandedOver);
    ASSERT_TRUE(serving.server.listen());

    // clang-format off
    const QString books[] = {
        QStringLiteral("/home/读者/小说.txt"),
        QStringLiteral("/tmp/with blank and %25.txt"),
        QString(), // brings the window to the front
    };
    // clang-format on
    for (const QString& book : books) {
        SCOPED_TRACE(book.toStdString());
        EXPECT_EQ(settleElsewhere(serving, book, std::chrono::seconds(5)), InstanceChannel::Start::HandedOver);
        // The signal can arrive after the other start has already returned, so it is polled for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return handed.count() == 1; }, 2000));
        // takeFirst empties the spy, so each book is again expected as the only one.
        EXPECT_EQ(handed.takeFirst().at(0).toString(), book);
    }
}

TEST(InstanceChannelTest, AStartWaitsForTheLockHoldersWindow)
{
    ServingChannel serving;
    ASSERT_EQ(serving.server.settle({}, std::chrono::milliseconds(0)), InstanceChannel::Start::Serve);
    // Not listening yet: the other start neither serves nor gives up at once.
    const auto begun = std::chrono::steady_clock::now();
    // The lock is held but nothing listens yet, so the other start waits its full patience and
    // then reports NoWindow.
    EXPECT_EQ(settleElsewhere(serving, QStringLiteral("/b.txt"), std::chrono::milliseconds(300)),
              InstanceChannel::Start::NoWindow);
    EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(300));

    // The window comes up while the other start waits.
    QSignalSpy handed(&serving.server, &InstanceChannel::bookHandedOver);
    // Listening begins part way through the other start's five-second wait, which then hands its
    // book over.
    QTimer::singleShot(300, &serving.server, [&] { serving.server.listen(); });
    EXPECT_EQ(settleElsewhere(serving, QStringLiteral("/b.txt"), std::chrono::seconds(5)),
              InstanceChannel::Start::HandedOver);
    // QTRY_COMPARE would only return from the test body, unseen by the test.
    QTest::qWaitFor([&] { return handed.count() == 1; }, 2000);
    EXPECT_EQ(handed.count(), 1);
}

TEST(InstanceChannelTest, AStartServesOnceTheHolderIsGone)
{
    test::TempDir dir;
    const QString lockFile = QString::fromStdString(dir.folder() + ".Wenlark.lock");
    const QString socketFile = QString::fromStdString(dir.folder() + "channel");
    // Held through a pointer so that another thread can destroy it, which ends its hold on the
    // lock.
    auto first = std::make_unique<InstanceChannel>(lockFile, socketFile);
    ASSERT_EQ(first->settle({}, std::chrono::milliseconds(0)), InstanceChannel::Start::Serve);
    InstanceChannel second(lockFile, socketFile);
    std::thread ending([&first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        first.reset();
    });
    // Waits while the first holder is alive, and once that holder is destroyed after 200 ms it
    // takes the lock and serves.
    EXPECT_EQ(second.settle(QStringLiteral("/b.txt"), std::chrono::seconds(5)), InstanceChannel::Start::Serve);
    ending.join();
    EXPECT_TRUE(second.listen());
}

// Raw bytes on the channel, as any program could send them; what came back.
std::string sendRaw(const std::string& socketFile, const std::string& bytes, bool finish)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zero-initialised and at most size minus one bytes are copied, so the path
    // always ends in a NUL.
    socketFile.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        // A failed connect is reported as "refused", which differs from every answer a case
        // expects.
        return "refused";
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a peer that has closed return an error instead of raising SIGPIPE.
        // The loop resends after partial writes and stops at the first error.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    // Closing the write half tells the server no more bytes are coming.
    if (finish)
        ::shutdown(fd, SHUT_WR);
    char answer[16];
    // The five-second receive timeout keeps a silent server from blocking the test forever.
    timeval wait{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const ssize_t got = ::recv(fd, answer, sizeof answer, 0);
    ::close(fd);
    // recv gives 0 when the server closes without answering and -1 on timeout; both become an
    // empty answer.
    return got > 0 ? std::string(answer, static_cast<std::size_t>(got)) : std::string();
}

// Serves while `send` runs in another thread or process; how many books came.
template <typename Send>
int booksWhile(InstanceChannel& server, Send send)
{
    // The spy is attached before sending so that no signal is missed.
    QSignalSpy handed(&server, &InstanceChannel::bookHandedOver);
    auto sending = std::async(std::launch::async, send);
    while (sending.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    sending.get();
    // Leaves a moment for a signal that is emitted after the sender has finished.
    QTest::qWait(100);
    return static_cast<int>(handed.count());
}

TEST(InstanceChannelTest, ABadMessageIsDroppedUnanswered)
{
    ServingChannel serving;
    ASSERT_EQ(serving.server.settle({}, std::chrono::milliseconds(0)), InstanceChannel::Start::Serve);
    ASSERT_TRUE(serving.server.listen());
    const std::string socketFile = serving.socketFile.toStdString();

    struct Case {
        const char* what;
        std::string bytes;
        bool finish; // the peer closes its side after the bytes
        const char* answer;
        // How many bookHandedOver signals the case should produce.
        int books;
    } cases[] = {
        {"a good line is taken", "%2Fa.txt\n", true, "1", 1},
        {"a relative path", "a.txt\n", true, "", 0},
        {"a NUL inside", "%2Fa%00b.txt\n", true, "", 0},
        {"garbage", std::string(4000, '\x9c') + "\n", true, "", 0},
        {"a line never ended", "%2Fa.txt", true, "", 0},
        {"a peer that never finishes is cut off", "%2Fa.txt", false, "", 0},
        {"an oversized line", std::string(4u << 20, 'a'), false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string answer;
        const auto begun = std::chrono::steady_clock::now();
        EXPECT_EQ(booksWhile(serving.server, [&] { answer = sendRaw(socketFile, c.bytes, c.finish); }), c.books);
        EXPECT_EQ(answer, c.answer);
        // A case with an empty answer could only take five seconds if the server never closed the
        // connection, so staying under four shows it was cut off.
        EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(4));
    }
}

TEST(InstanceChannelTest, ConnectionsBeyondAFewAreClosedAtOnce)
{
    ServingChannel serving;
    ASSERT_EQ(serving.server.settle({}, std::chrono::milliseconds(0)), InstanceChannel::Start::Serve);
    ASSERT_TRUE(serving.server.listen());
    const std::string socketFile = serving.socketFile.toStdString();
    // Many silent peers hold their connections; the window keeps only a few
    // open, and its descriptors do not run out.
    std::vector<int> peers;
    for (int i = 0; i < 200; ++i) {
        // Non-blocking, so a connect to a full backlog does not hold up the loop.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socketFile.copy(address.sun_path, sizeof address.sun_path - 1);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        peers.push_back(fd);
        // Lets the server accept or close each connection as it arrives.
        QCoreApplication::processEvents();
    }
    QTest::qWait(100);
    int open = 0;
    // Counts every open descriptor of this process, which includes the server's ends of these
    // connections.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        open += entry.is_symlink() ? 1 : 0;
    for (const int fd : peers)
        ::close(fd);
    // Our own 200 ends, and at most a few of the window's.
    EXPECT_LT(open, 200 + 64);
    // A good start still gets through once the silent ones are gone.
    QTest::qWait(100);
    // A well-formed line is still handed over after the silent peers have closed.
    EXPECT_EQ(booksWhile(serving.server, [&] { sendRaw(socketFile, "%2Fa.txt\n", true); }), 1);
}

TEST(InstanceChannelTest, AnotherUserIsRefused)
{
    // Switching to another user id needs root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    ServingChannel serving;
    ASSERT_EQ(serving.server.settle({}, std::chrono::milliseconds(0)), InstanceChannel::Start::Serve);
    ASSERT_TRUE(serving.server.listen());
    // Even when the folder and the socket let everyone in, the window asks who is calling.
    ::chmod(serving.dir.path().c_str(), 0777);
    const std::string socketFile = serving.socketFile.toStdString();
    ::chmod(socketFile.c_str(), 0777);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketFile.copy(address.sun_path, sizeof address.sun_path - 1);
    static constexpr char kLine[] = "%2Fetc%2Fshadow\n";
    const int books = booksWhile(serving.server, [&] {
        // The child makes system calls only: this process has other threads.
        const pid_t child = ::fork();
        if (child == 0) {
            // The group is changed first, because after setuid drops root, setgid would no longer
            // be allowed.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                ::_exit(3); // the window must be reachable, or nothing is tested
            ::send(fd, kLine, sizeof kLine - 1, MSG_NOSIGNAL);
            char answer = 0;
            ::_exit(::recv(fd, &answer, 1, 0) == 1 ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    });
    // No book may be handed over by the other user.
    EXPECT_EQ(books, 0);
}

} // namespace
} // namespace wenlark
