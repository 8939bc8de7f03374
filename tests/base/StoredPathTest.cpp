#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/FileNames.h"
#include "base/IniFile.h"
#include "base/StoredPath.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

TEST(StoredPath, EveryPathReadsBackThroughTheSettingsFileByteForByte)
{
    struct Case {
        const char* what;
        std::string bytes;  // the path as the file system names it
        std::string stored; // the value as the settings file holds it
    };
    // clang-format off
    const Case cases[] = {
        {"a plain path",             "/home/reader/book.txt",      "/home/reader/book.txt"},
        {"UTF-8 and inner blanks",   "/home/读 者/红楼梦.txt",      "/home/读 者/红楼梦.txt"},
        // 我的书 in GBK: no byte of it is part of a UTF-8 character.
        {"a GBK name",               "/tmp/\xCE\xD2\xB5\xC4\xCA\xE9.txt", "/tmp/%CE%D2%B5%C4%CA%E9.txt"},
        // A line break would end the value; "%" would read as an escape.
        {"a line break in a folder", "/tmp/a\r\nb/x.txt",          "/tmp/a%0D%0Ab/x.txt"},
        {"a percent sign",           "/tmp/100%25.txt",            "/tmp/100%2525.txt"},
        // The reader strips blanks and one pair of quotes at the ends.
        {"a blank at the end",       "/tmp/tail.txt ",             "/tmp/tail.txt%20"},
        {"a quote at the end",       "/tmp/\"x.txt\"",             "/tmp/\"x.txt%22"},
        {"a tab at the end",         "/tmp/x.txt\t",               "/tmp/x.txt%09"},
    };
    // clang-format on
    test::TempDir dir;
    IniFile settings(fromPath(dir.path() / "Wenlark.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string path = fromNativePath(c.bytes);
        const std::u16string stored = storedPathText(path);
        EXPECT_EQ(toUtf8(stored), c.stored);
        ASSERT_TRUE(settings.writeString(u"Save", u"LastPath", stored).ok());
        const std::optional<std::u16string> back = pathFromStoredText(settings.readString(u"Save", u"LastPath", u""));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(nativePath(*back), c.bytes);
    }
}

TEST(StoredPath, TextThatNoPathGivesIsRefused)
{
    // clang-format off
    const char16_t* const refused[] = {
        u"",              // the key is missing
        u"book.txt",      // a name without its folder
        u"/tmp/a%4",      // an escape cut short
        u"/tmp/a%",       // a lone escape sign at the end
        u"/tmp/a%G1.txt", // no hexadecimal digits
        u"/tmp/a%00.txt", // a NUL would cut the path
    };
    // clang-format on
    for (const char16_t* text : refused) {
        SCOPED_TRACE(toUtf8(text));
        EXPECT_FALSE(pathFromStoredText(text).has_value());
    }
    EXPECT_EQ(pathFromStoredText(u"/tmp/%e7%ba%a2.txt"), u"/tmp/红.txt"); // either case of the digits
}

} // namespace
} // namespace wenlark
