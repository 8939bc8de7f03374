/*
 * Checks mask matching and folder listing. matchesMask compares a whole name against
 * semicolon-separated patterns without regard to case. listFolder returns folders first and then
 * the files that match the mask, each group ordered by name without regard to case, and leaves out
 * names that begin with a dot.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/FileNames.h"
#include "base/Utf.h"
#include "document/FolderListing.h"

namespace wenlark {
namespace {

TEST(FolderListing, MasksMatchAnyPatternWithoutRegardToCase)
{
    struct Case {
        const char16_t* name;
        const char16_t* mask;
        bool matches;
    };
    // Empty patterns, whether from an empty mask or from bare semicolons, match nothing, and a
    // pattern must cover the whole name.
    const Case cases[] = {
        {u"book.txt", u"*.txt", true},
        {u"BOOK.TXT", u"*.txt", true}, // as the lists have always matched
        {u"小说.Txt", u"*.txt", true},
        {u"book.txt.bak", u"*.txt", false},
        {u"notes.log", u"*.txt;*.bat;*.log;", true}, // the default mask ends in ";"
        {u"notes.doc", u"*.txt;*.bat;*.log;", false},
        {u"Style1.jpeg", u"*.jpg", false}, // the slots' own pictures are not offered
        {u"sea.JPG", u"*.jpg", true},
        {u"book.txt", u"", false},
        {u"book.txt", u";;", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesMask(c.name, c.mask), c.matches) << toUtf8(c.name) << " / " << toUtf8(c.mask);
}

TEST(FolderListing, ListsFoldersFirstThenMatchingFilesByName)
{
    test::TempDir dir;
    const std::filesystem::path root = dir.path();
    for (const char* name : {"b.txt", "A.txt", "c.TXT", "d.log", ".hidden.txt", "Style1.jpeg"})
        test::writeBytes(root / name, "text");
    std::filesystem::create_directory(root / "TXT");
    // Folders are listed whatever the mask, but a folder whose name starts with a dot is left out,
    // as the dotted file is.
    std::filesystem::create_directory(root / "archive.txt"); // a folder, whatever its name
    std::filesystem::create_directory(root / ".cache");
    // A link to a file is listed as a file.
    std::filesystem::create_symlink(root / "b.txt", root / "linked.txt");

    const std::u16string folder = fromUtf8(dir.folder());
    const std::vector<FolderEntry> expected = {
        {u"archive.txt", true}, {u"TXT", true},    {u"A.txt", false},
        {u"b.txt", false},      {u"c.TXT", false}, {u"linked.txt", false},
    };
    EXPECT_EQ(listFolder(folder, u"*.txt", true), expected);

    const std::vector<FolderEntry> filesOnly = {
        {u"A.txt", false}, {u"b.txt", false}, {u"c.TXT", false}, {u"linked.txt", false}};
    EXPECT_EQ(listFolder(folder, u"*.txt", false), filesOnly);
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(listFolder(folder + u"missing/", u"*.txt", true).empty());
}

} // namespace
} // namespace wenlark

namespace wenlark {
namespace {

TEST(FolderListing, ANameThatIsNotUtf8KeepsItsBytes)
{
    test::TempDir dir;
    const std::string gbkName = "\xCE\xD2\xB5\xC4\xCA\xE9.txt"; // 我的书.txt in GBK
    test::writeBytes(dir.path() / gbkName, "text");
    const std::vector<FolderEntry> listed = listFolder(fromUtf8(dir.folder()), u"*.txt", false);
    ASSERT_EQ(listed.size(), 1u);
    // nativePath gives back the exact bytes on disk, while displayedFileName shows the same name
    // decoded for the reader.
    EXPECT_EQ(nativePath(listed[0].name), gbkName);
    EXPECT_EQ(displayedFileName(listed[0].name), u"我的书.txt");
}

} // namespace
} // namespace wenlark
