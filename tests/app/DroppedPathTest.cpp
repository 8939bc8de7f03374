/*
 * Checks that a dropped file URL becomes path bytes with each percent escape decoded to its raw
 * byte, whether those bytes form UTF-8, GBK, or a literal space or percent sign.
 */
#include <QUrl>
#include <gtest/gtest.h>

#include "app/QtConversions.h"
#include "base/FileNames.h"

namespace wenlark {
namespace {

TEST(DroppedPath, TheUrisBytesReachTheFileAsTheyAre)
{
    struct Case {
        const char* uri;
        std::string bytes;
    };
    const Case cases[] = {
        {"file:///tmp/book.txt", "/tmp/book.txt"},
        {"file:///tmp/%E7%BA%A2%E6%A5%BC%E6%A2%A6.txt", "/tmp/红楼梦.txt"},
        {"file:///tmp/%CE%D2%B5%C4%CA%E9.txt", "/tmp/\xCE\xD2\xB5\xC4\xCA\xE9.txt"}, // 我的书 in GBK
        {"file:///tmp/a%20b%25c.txt", "/tmp/a b%c.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(nativePath(localFilePath(QUrl(QString::fromLatin1(c.uri)))), c.bytes);
    }
}

} // namespace
} // namespace wenlark
