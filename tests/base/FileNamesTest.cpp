#include <gtest/gtest.h>

#include "base/FileNames.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

// "我的书.txt" in GBK bytes: not UTF-8 (CE D2 is no UTF-8 pair, B5 is a lone trail byte).
const std::string kGbkName = "\xCE\xD2\xB5\xC4\xCA\xE9.txt";

TEST(FileNames, NativeBytesSurviveTheWayThroughUtf16)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"ASCII", "/home/reader/book.txt"},
        {"UTF-8", "/home/reader/红楼梦.txt"},
        {"a GBK name", "/home/reader/" + kGbkName},
        {"a GBK name in a UTF-8 folder", "/home/读者/" + kGbkName},
        {"a lone byte at the end", "/tmp/a\xFF"},
        {"a cut UTF-8 character", "/tmp/\xE7\xBA"},
        {"bytes that read as surrogates", "/tmp/\xED\xB2\x80"},
        // U+1A49A ends in the surrogate U+DC9A, which must not read as the byte 0x9A.
        {"a character beyond U+FFFF beside a raw byte", "/tmp/\xF0\x9A\x92\x9A\xDA"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string path = fromNativePath(c.bytes);
        EXPECT_EQ(nativePath(path), c.bytes);
        EXPECT_EQ(toPath(path).native(), c.bytes);
        EXPECT_EQ(fromPath(toPath(path)), path);
    }
    // UTF-8 names are the text they spell.
    EXPECT_EQ(fromNativePath("/home/reader/红楼梦.txt"), u"/home/reader/红楼梦.txt");
}

TEST(FileNames, ANameThatIsNotUtf8IsReadAsCp936)
{
    EXPECT_EQ(displayedFileName(fromNativePath(kGbkName)), u"我的书.txt");
    EXPECT_EQ(displayedFileName(fromNativePath("/home/读者/" + kGbkName)), u"/home/读者/我的书.txt");
    EXPECT_EQ(displayedFileName(u"红楼梦.txt"), u"红楼梦.txt");
}

TEST(FileNames, TheCp936SpellingOfAName)
{
    const std::optional<std::u16string> spelled = cp936Spelling(u"/home/读者/我的书.txt");
    ASSERT_TRUE(spelled.has_value());
    EXPECT_EQ(nativePath(*spelled), "/home/读者/" + kGbkName);      // the folder keeps its own bytes
    EXPECT_EQ(cp936Spelling(u"/home/读者/book.txt"), std::nullopt); // nothing to spell otherwise
    EXPECT_EQ(cp936Spelling(u"/tmp/한국어.txt"), std::nullopt);     // no such characters in CP936
}

} // namespace
} // namespace wenlark
