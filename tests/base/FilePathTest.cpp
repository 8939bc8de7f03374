/*
 * Tests FilePath, which carries a path both as the system's bytes and as the program's UTF-16
 * text. A FilePath made from bytes and one rebuilt from its text must agree on bytes, text,
 * displayed form and equality, even for GBK names and lone bytes. entry() must build the same path
 * as reading the whole path at once.
 */
#include <gtest/gtest.h>

#include "base/FileNames.h"
#include "base/FilePath.h"

namespace wenlark {
namespace {

// "我的书.txt" in GBK bytes: not UTF-8.
const std::string kGbkName = "\xCE\xD2\xB5\xC4\xCA\xE9.txt";
// "背景" in GBK bytes, a folder name.
const std::string kGbkFolder = "\xB1\xB3\xBE\xB0";

TEST(FilePath, KeepsTheBytesItCameWithAndReadsThemOnce)
{
    // Each case gives the system's bytes and the form expected on screen. For the lone byte, the
    // expected form is whatever displayedFileName makes of it.
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string displayed;
    };
    const Case cases[] = {
        {"ASCII", "/home/reader/book.txt", u"/home/reader/book.txt"},
        {"UTF-8", "/home/reader/红楼梦.txt", u"/home/reader/红楼梦.txt"},
        {"a GBK name in a UTF-8 folder", "/home/读者/" + kGbkName, u"/home/读者/我的书.txt"},
        {"a lone byte", "/tmp/a\xFF", displayedFileName(fromNativePath("/tmp/a\xFF"))},
        {"empty", "", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // fromNative keeps the bytes given, and the text is fromNativePath of those bytes.
        const FilePath fromSystem = FilePath::fromNative(c.bytes);
        EXPECT_EQ(fromSystem.native(), c.bytes);
        EXPECT_EQ(fromSystem.fileSystemPath().native(), c.bytes);
        EXPECT_EQ(fromSystem.text(), fromNativePath(c.bytes));
        EXPECT_EQ(fromSystem.displayed(), c.displayed);

        // The program's spelling, as the settings file keeps it, gives the same bytes back.
        const FilePath fromSettings = FilePath::fromText(fromSystem.text());
        EXPECT_EQ(fromSettings.native(), c.bytes);
        EXPECT_EQ(fromSettings.text(), fromSystem.text());
        EXPECT_EQ(fromSettings.displayed(), c.displayed);
        // Equality holds between the two routes, so a path saved and reloaded compares equal to
        // the one opened.
        EXPECT_EQ(fromSettings, fromSystem);
    }
}

// An entry converts only its own name, and must come out as the whole path
// read at once would.
TEST(FilePath, AnEntryOfAFolderIsTheWholePathReadAtOnce)
{
    struct Case {
        const char* what;
        std::string folder;
        std::string name;
        std::string trailing;
    };
    // Mixes GBK and UTF-8 between folder and name, in both directions, so that converting only the
    // entry's name cannot borrow the folder's reading.
    const Case cases[] = {
        {"ASCII in ASCII", "/srv/Wenlark/", "Jpg", "/"},
        {"a GBK file in a UTF-8 folder", "/home/读者/", kGbkName, ""},
        {"a UTF-8 file in a GBK folder", "/home/" + kGbkFolder + "/", "红楼梦.txt", ""},
        {"a GBK folder in a GBK folder", "/home/" + kGbkFolder + "/", kGbkFolder, "/"},
        {"a character beyond U+FFFF beside a raw byte", "/tmp/", "\xF0\x9A\x92\x9A\xDA", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name and then the trailing text (a "/" for a folder) are appended to the folder, as
        // the whole path on the next line spells it.
        const FilePath entry = FilePath::fromNative(c.folder).entry(c.name, c.trailing);
        const FilePath whole = FilePath::fromNative(c.folder + c.name + c.trailing);
        EXPECT_EQ(entry.native(), whole.native());
        EXPECT_EQ(entry.text(), whole.text());
        EXPECT_EQ(entry.displayed(), whole.displayed());
    }
    // Both the GBK folder and the GBK name show as Chinese, though the name was joined on later by
    // entry().
    EXPECT_EQ(FilePath::fromNative("/home/" + kGbkFolder + "/").entry(kGbkName).displayed(), u"/home/背景/我的书.txt");
}

} // namespace
} // namespace wenlark
