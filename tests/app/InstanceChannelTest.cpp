#include <gtest/gtest.h>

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
        EXPECT_EQ(first == second, c.sameName);
        // A socket name must stay short and plain, whatever the folder holds.
        for (const QString& name : {first, second}) {
            EXPECT_LE(name.size(), 64);
            for (const QChar ch : name)
                EXPECT_TRUE((ch.isLetterOrNumber() && ch.unicode() < 128) || ch == u'-') << name.toStdString();
        }
    }
}

} // namespace
} // namespace wenlark
