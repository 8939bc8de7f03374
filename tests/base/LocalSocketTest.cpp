#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "TestSupport.h"
#include "base/LocalSocket.h"

namespace wenlark {
namespace {

using std::chrono::milliseconds;

TEST(LocalSocket, ConnectsOnlyWhereSomeoneListens)
{
    test::TempDir dir;
    const std::string path = dir.folder() + "channel";
    FileDescriptor client(-1);
    connectToPath(path, milliseconds(100), client);
    EXPECT_FALSE(client.isOpen()); // nobody there
    connectToPath(dir.folder() + std::string(200, 'x'), milliseconds(100), client);
    EXPECT_FALSE(client.isOpen()); // no address holds that path

    // A file left at the path by a start that died is replaced; the socket is the user's alone.
    test::writeBytes(dir.path() / "channel", "left over");
    FileDescriptor listening(-1);
    listenOnPath(path, 4, listening);
    ASSERT_TRUE(listening.isOpen());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_EQ(acceptConnection(listening.get()), -1); // nothing queued: no wait
    connectToPath(path, milliseconds(100), client);
    ASSERT_TRUE(client.isOpen());
    FileDescriptor server(acceptConnection(listening.get()));
    ASSERT_TRUE(server.isOpen());
}

// What one end sees of the other: a byte, the other end gone, or nothing in time.
TEST(LocalSocket, AByteTheEndOrNothingInTime)
{
    test::TempDir dir;
    const std::string path = dir.folder() + "channel";
    FileDescriptor listening(-1);
    listenOnPath(path, 4, listening);
    ASSERT_TRUE(listening.isOpen());
    struct Case {
        const char* what;
        const char* sent; // null: the server closes without a word
        bool serverCloses;
        Received expected;
    };
    const Case cases[] = {
        {"a byte", "1", false, Received::Byte},
        {"the window closes first", nullptr, true, Received::Closed},
        {"a silent window", nullptr, false, Received::TimedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileDescriptor client(-1);
        connectToPath(path, milliseconds(100), client);
        ASSERT_TRUE(client.isOpen());
        FileDescriptor server(acceptConnection(listening.get()));
        ASSERT_TRUE(server.isOpen());
        ASSERT_TRUE(sendAll(client.get(), "%2Fa.txt\n", milliseconds(100)));
        if (c.sent)
            ASSERT_TRUE(sendAll(server.get(), c.sent, milliseconds(100)));
        if (c.serverCloses)
            server.close();
        char byte = 0;
        const auto begun = std::chrono::steady_clock::now();
        EXPECT_EQ(receiveByte(client.get(), byte, milliseconds(200)), c.expected);
        if (c.expected == Received::Byte)
            EXPECT_EQ(byte, '1');
        if (c.expected == Received::TimedOut)
            EXPECT_GE(std::chrono::steady_clock::now() - begun, milliseconds(150));
    }
}

} // namespace
} // namespace wenlark
