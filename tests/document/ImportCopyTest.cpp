#include "document/ImportCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "base/Utf.h"
#include "document/BookText.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The program's folder and, beside it, the folder a book is dropped from.
class ImportCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(programDir());
        fs::create_directory(dropDir());
        m_state.AppDir = fromPath(programDir()) + u"/";
        m_state.FileLoaded = true;
    }

    fs::path programDir() const { return m_temp.path() / "program"; }
    fs::path dropDir() const { return m_temp.path() / "drop"; }
    fs::path copyPath() const { return programDir() / "book.txt"; }

    // Makes `bytes` the open book, lying in `folder`.
    void dropBook(const std::string& bytes, const fs::path& folder)
    {
        test::writeBytes(folder / "book.txt", bytes);
        m_state.FilePath = fromPath(folder / "book.txt");
    }

    std::vector<std::string> programFolderEntries() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(programDir()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir m_temp;
    ReadingState m_state;
};

// 第一章 / two ideographic spaces 天。 / an empty line / 😀, which CP936 lacks.
const TextLines kLines{u"第一章", u"\u3000\u3000天。", u"", u"\U0001F600"};

// clang-format off
    // clang-format off
    // clang-format off
    // clang-format off
struct EncodingCase {
    const char* name;
    std::string source;
    std::string expectedCopy;
    bool expectedUtf8Bom;
};

TEST_F(ImportCopyTest, WritesTheCopyInTheEncodingOfTheSource)
{
    const std::string cp936Text = "\xB5\xDA\xD2\xBB\xD5\xC2\r\n"
                                  "\xA1\xA1\xA1\xA1\xCC\xEC\xA1\xA3\r\n"
                                  "\r\n"
                                  "?\r\n"s;
    const std::string utf8Text = "\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0\r\n"
                                 "\xE3\x80\x80\xE3\x80\x80\xE5\xA4\xA9\xE3\x80\x82\r\n"
                                 "\r\n"
                                 "\xF0\x9F\x98\x80\r\n"s;
    // clang-format off
    const EncodingCase cases[] = {
        {.name = "UTF-8 with mark keeps the mark",
         .source = "\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87\r\n"s,
         .expectedCopy = "\xEF\xBB\xBF"s + utf8Text,
         .expectedUtf8Bom = true},
        // Unmappable characters become one '?' each, a surrogate pair included.
        {.name = "CP936 stays CP936 without a mark",
         .source = "\xD6\xD0\xCE\xC4\r\n"s,
         .expectedCopy = cp936Text,
         .expectedUtf8Bom = false},
        // Pure ASCII is valid UTF-8 too, but only non-ASCII bytes make it UTF-8.
        {.name = "ASCII source is written as CP936",
         .source = "Chapter 1\r\n"s,
         .expectedCopy = cp936Text,
         .expectedUtf8Bom = false},
        {.name = "UTF-8 without mark stays so",
         .source = "\xE4\xB8\xAD\xE6\x96\x87\r\n"s,
         .expectedCopy = utf8Text,
         .expectedUtf8Bom = false},
        // One bad byte at the very end makes the whole file CP936.
        {.name = "UTF-8 but for the last byte is CP936",
         .source = "\xE4\xB8\xAD\xE6\x96\x87\r\n\xFF"s,
         .expectedCopy = cp936Text,
         .expectedUtf8Bom = false},
        {.name = "UTF-16 little-endian",
         .source = "\xFF\xFE\x2D\x4E\x87\x65"s,
         .expectedCopy = "\xFF\xFE"
                         "\x2C\x7B\x00\x4E\xE0\x7A\r\0\n\0"
                         "\x00\x30\x00\x30\x29\x59\x02\x30\r\0\n\0"
                         "\r\0\n\0"
                         "\x3D\xD8\x00\xDE\r\0\n\0"s,
         .expectedUtf8Bom = false},
        {.name = "UTF-16 big-endian",
         .source = "\xFE\xFF\x4E\x2D\x65\x87"s,
         .expectedCopy = "\xFE\xFF"
                         "\x7B\x2C\x4E\x00\x7A\xE0\0\r\0\n"
                         "\x30\x00\x30\x00\x59\x29\x30\x02\0\r\0\n"
                         "\0\r\0\n"
                         "\xD8\x3D\xDE\x00\0\r\0\n"s,
         .expectedUtf8Bom = false},
        // The forms without a mark are written as they came: GB18030 keeps 😀 in four bytes.
        {.name = "GB18030",
         .source = "\xD6\xD0\x95\x32\x82\x36\r\n"s,
         .expectedCopy = "\xB5\xDA\xD2\xBB\xD5\xC2\r\n"
                         "\xA1\xA1\xA1\xA1\xCC\xEC\xA1\xA3\r\n"
                         "\r\n"
                         "\x94\x39\xFC\x36\r\n"s,
         .expectedUtf8Bom = false},
        {.name = "UTF-16 little-endian without a mark",
         .source = "\x2D\x4E\x87\x65\r\0\n\0"s,
         .expectedCopy = "\x2C\x7B\x00\x4E\xE0\x7A\r\0\n\0"
                         "\x00\x30\x00\x30\x29\x59\x02\x30\r\0\n\0"
                         "\r\0\n\0"
                         "\x3D\xD8\x00\xDE\r\0\n\0"s,
         .expectedUtf8Bom = false},
        {.name = "UTF-16 big-endian without a mark",
         .source = "\x4E\x2D\x65\x87\0\r\0\n"s,
         .expectedCopy = "\x7B\x2C\x4E\x00\x7A\xE0\0\r\0\n"
                         "\x30\x00\x30\x00\x59\x29\x30\x02\0\r\0\n"
                         "\0\r\0\n"
                         "\xD8\x3D\xDE\x00\0\r\0\n"s,
         .expectedUtf8Bom = false},
    };
    // clang-format on
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(copyPath()); // the last case's copy would be kept as a different book
        dropBook(c.source, dropDir());
        m_state.Lines = kLines;
        m_state.Utf8Bom = !c.expectedUtf8Bom; // found again from the file, not trusted
        ASSERT_TRUE(saveImportCopy(m_state).ok());
        EXPECT_EQ(test::readBytes(copyPath()), c.expectedCopy);
        EXPECT_EQ(m_state.Utf8Bom, c.expectedUtf8Bom);
        EXPECT_EQ(m_state.Lines, kLines);
    }
    EXPECT_EQ(programFolderEntries(), std::vector<std::string>{"book.txt"}); // no temporary left
}

TEST_F(ImportCopyTest, TheCopyIsWrittenInTheEncodingTheBookWasReadIn)
{
    // Reading stops at a NUL; the copy's encoding must be decided on the same
    // bytes, or a UTF-8 book is copied as CP936 and loses every character
    // CP936 lacks.
    const std::u16string korean = u"\uD55C\uAD6D\uC5B4 \U0001F600 \u00BD";
    const struct {
        const char* name;
        std::string source;
        std::string expectedCopy;
    } cases[] = {
        {.name = "UTF-8, then a NUL and bytes that are not UTF-8",
         .source = toUtf8(korean) + "\0\xC3\x28"s,
         .expectedCopy = toUtf8(korean) + "\r\n"},
        {.name = "UTF-8 over several lines, then a NUL and a lone lead byte",
         .source = "\xE4\xB8\xAD\r\n\xE6\x96\x87\0\xE4"s,
         .expectedCopy = "\xE4\xB8\xAD\r\n\xE6\x96\x87\r\n"s},
        {.name = "ASCII, then a NUL and UTF-8: CP936, which reads ASCII the same",
         .source = "Chapter 1\0\xE4\xB8\xAD"s,
         .expectedCopy = "Chapter 1\r\n"s},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dropBook(c.source, dropDir());
        BookText book;
        ASSERT_TRUE(readBookFile(m_state.FilePath, book).ok());
        m_state.Lines = book.lines;
        ASSERT_TRUE(saveImportCopy(m_state).ok());
        EXPECT_EQ(test::readBytes(copyPath()), c.expectedCopy);
        EXPECT_EQ(copyEncodingOf(toPath(m_state.FilePath)), book.encoding);
    }
}

TEST_F(ImportCopyTest, WritesNothingWithoutABookOrWhenTheSourceShrank)
{
    const struct {
        const char* name;
        bool fileLoaded;
        const char* source; // nullptr: the file is gone
    } cases[] = {
        {.name = "no book open", .fileLoaded = false, .source = "\xD6\xD0\xCE\xC4"},
        {.name = "source now empty", .fileLoaded = true, .source = ""},
        {.name = "source now two bytes", .fileLoaded = true, .source = "\xEF\xBB"},
        {.name = "source deleted", .fileLoaded = true, .source = nullptr},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.source)
            dropBook(c.source, dropDir());
        else
            m_state.FilePath = fromPath(dropDir() / "gone.txt");
        m_state.FileLoaded = c.fileLoaded;
        m_state.Lines = kLines;
        m_state.Utf8Bom = true;
        EXPECT_TRUE(saveImportCopy(m_state).ok());
        EXPECT_TRUE(programFolderEntries().empty());
        EXPECT_TRUE(m_state.Utf8Bom);
    }
}

TEST_F(ImportCopyTest, ReplacesABookDroppedFromTheProgramFolderItself)
{
    // The encoding must be found before the file is overwritten: a UTF-8 book
    // read after a CP936 copy had replaced it would turn into CP936.
    const struct {
        const char* name;
        std::string source;
        std::string expectedCopy;
    } cases[] = {
        {.name = "CP936",
         .source = "\xD6\xD0\r\n\xCE\xC4\r\n"s,
         .expectedCopy = "\xA1\xA1\xA1\xA1\xD6\xD0\xCE\xC4\r\n"s},
        {.name = "UTF-8 without mark",
         .source = "\xE4\xB8\xAD\r\n\xE6\x96\x87\r\n"s,
         .expectedCopy = "\xE3\x80\x80\xE3\x80\x80\xE4\xB8\xAD\xE6\x96\x87\r\n"s},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dropBook(c.source, programDir());
        m_state.Lines = {u"\u3000\u3000中文"};
        ASSERT_TRUE(saveImportCopy(m_state).ok());
        EXPECT_EQ(test::readBytes(copyPath()), c.expectedCopy);
        EXPECT_EQ(programFolderEntries(), std::vector<std::string>{"book.txt"});
    }
}

TEST_F(ImportCopyTest, NeverDestroysADifferentBookOfTheSameName)
{
    const std::string source = "\xD6\xD0\r\n\xCE\xC4\r\n"s;           // 中 / 文, CP936
    const std::string copy = "\xA1\xA1\xA1\xA1\xD6\xD0\xCE\xC4\r\n"s; // the reflowed line
    const std::string other = "another book\r\n";
    const std::u16string refused = u"Cannot create file \"" + m_state.AppDir + u"book.txt\". Permission denied";
    // clang-format off
    struct Row {
        const char* what;
        std::optional<std::string> there;     // at book.txt before the drop
        std::optional<std::string> backup;    // at book.txt.bak before the drop
        fs::perms mode = fs::perms::owner_read | fs::perms::owner_write;
        std::u16string message;               // empty: the copy is written
        std::string expectedThere;
        std::optional<std::string> expectedBackup;
        const char* keptAs = "book.txt.bak";  // where expectedBackup is
    } rows[] = {
        {.what = "nothing there",            .expectedThere = copy},
        // An earlier import of the same book: nothing of value is lost.
        {.what = "the same copy",            .there = copy,   .expectedThere = copy},
        {.what = "the source's own bytes",   .there = source, .expectedThere = copy},
        // Another book of that name is kept beside the copy.
        {.what = "a different book",         .there = other,  .expectedThere = copy, .expectedBackup = other},
        // An earlier backup is another book as well: the next number is taken.
        {.what = "an older backup stays",    .there = other,  .backup = "oldest", .expectedThere = copy,
         .expectedBackup = other, .keptAs = "book.txt.bak2"},
        // A copy that differs by one byte at the end is still another book.
        {.what = "the copy and one byte",    .there = copy + "x", .expectedThere = copy, .expectedBackup = copy + "x"},
        {.what = "the copy cut short",       .there = copy.substr(0, 4), .expectedThere = copy,
         .expectedBackup = copy.substr(0, 4)},
        // Read-only files are never replaced, root or not, not even by their like.
        {.what = "read-only other book",     .there = other, .mode = fs::perms::owner_read | fs::perms::group_read,
         .message = refused, .expectedThere = other},
        {.what = "read-only same copy",      .there = copy,  .mode = fs::perms::owner_read,
         .message = refused, .expectedThere = copy},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(programDir());
        fs::create_directory(programDir());
        dropBook(source, dropDir());
        if (row.there) {
            test::writeBytes(copyPath(), *row.there);
            fs::permissions(copyPath(), row.mode);
        }
        if (row.backup)
            test::writeBytes(programDir() / "book.txt.bak", *row.backup);
        m_state.Lines = {u"\u3000\u3000中文"};

        const Status status = saveImportCopy(m_state);

        EXPECT_EQ(status.message(), row.message);
        EXPECT_EQ(status.ok(), row.message.empty());
        EXPECT_EQ(test::readBytes(copyPath()), row.expectedThere);
        if (!row.message.empty())
            EXPECT_EQ(fs::status(copyPath()).permissions(), row.mode);
        std::vector<std::string> expectedEntries{"book.txt"};
        if (row.expectedBackup) {
            expectedEntries.push_back(row.keptAs);
            EXPECT_EQ(test::readBytes(programDir() / row.keptAs), *row.expectedBackup);
        }
        if (row.backup) {
            if (!row.expectedBackup || std::string_view(row.keptAs) != "book.txt.bak")
                expectedEntries.push_back("book.txt.bak");
            EXPECT_EQ(test::readBytes(programDir() / "book.txt.bak"), *row.backup);
        }
        std::sort(expectedEntries.begin(), expectedEntries.end());
        EXPECT_EQ(programFolderEntries(), expectedEntries); // and no temporary file left
    }
}

TEST_F(ImportCopyTest, BackupsTakeTheFirstFreeNumberAndNeverReplaceOne)
{
    // Backups 1 and 3 exist, and a folder, which no file can be renamed over, holds number 2.
    dropBook("\xD6\xD0\xCE\xC4"s, dropDir());
    test::writeBytes(copyPath(), "another book");
    test::writeBytes(programDir() / "book.txt.bak", "first");
    fs::create_directory(programDir() / "book.txt.bak2");
    test::writeBytes(programDir() / "book.txt.bak3", "third");
    m_state.Lines = kLines;

    ASSERT_TRUE(saveImportCopy(m_state).ok());

    EXPECT_EQ(test::readBytes(programDir() / "book.txt.bak"), "first");
    EXPECT_TRUE(fs::is_directory(programDir() / "book.txt.bak2"));
    EXPECT_EQ(test::readBytes(programDir() / "book.txt.bak3"), "third");
    EXPECT_EQ(test::readBytes(programDir() / "book.txt.bak4"), "another book");
    EXPECT_EQ(programFolderEntries(), (std::vector<std::string>{"book.txt", "book.txt.bak", "book.txt.bak2",
                                                                "book.txt.bak3", "book.txt.bak4"}));
}

TEST_F(ImportCopyTest, ABackupThatCannotBeMadeStopsTheCopy)
{
    // The longest name a file may have leaves no room for ".bak".
    const std::string name = std::string(251, 'n') + ".txt";
    test::writeBytes(dropDir() / name, "\xD6\xD0\xCE\xC4"s);
    m_state.FilePath = fromPath(dropDir() / name);
    test::writeBytes(programDir() / name, "another book");
    m_state.Lines = kLines;

    const Status status = saveImportCopy(m_state);

    EXPECT_EQ(status.message(),
              u"Cannot create file \"" + m_state.AppDir + fromUtf8(name) + u".bak\". File name too long");
    EXPECT_EQ(test::readBytes(programDir() / name), "another book");
    EXPECT_EQ(programFolderEntries(), std::vector<std::string>{name});
}

TEST_F(ImportCopyTest, ReportsACopyThatCannotBeCreatedAndLeavesWhatWasThere)
{
    // The tests run as root, so permissions stop nothing: the target is a
    // folder instead, which no file can be renamed over.
    dropBook("\xD6\xD0\xCE\xC4"s, dropDir());
    fs::create_directory(copyPath());
    test::writeBytes(copyPath() / "keep", "kept");
    m_state.Lines = kLines;

    const Status status = saveImportCopy(m_state);

    EXPECT_EQ(status.message(), u"Cannot create file \"" + m_state.AppDir + u"book.txt\". Is a directory");
    EXPECT_EQ(programFolderEntries(), std::vector<std::string>{"book.txt"});
    EXPECT_EQ(test::readBytes(copyPath() / "keep"), "kept");
    EXPECT_EQ(m_state.Lines, kLines);
}

TEST_F(ImportCopyTest, ReportsAMissingProgramFolder)
{
    dropBook("\xD6\xD0\xCE\xC4"s, dropDir());
    m_state.AppDir = fromPath(m_temp.path() / "nowhere") + u"/";
    m_state.Lines = kLines;

    EXPECT_EQ(saveImportCopy(m_state).message(),
              u"Cannot create file \"" + m_state.AppDir + u"book.txt\". No such file or directory");
}

TEST_F(ImportCopyTest, AWriteFailingHalfwayLeavesTheEarlierCopyWhole)
{
    dropBook("\xD6\xD0\xCE\xC4"s, dropDir());
    test::writeBytes(copyPath(), "earlier copy");
    m_state.Lines = TextLines(20'000, u"第一章");
    Status status = Status::success();
    {
        const test::FileSizeLimit limit(4096);
        status = saveImportCopy(m_state);
    }
    EXPECT_EQ(status.message(), u"Cannot create file \"" + m_state.AppDir + u"book.txt\". File too large");
    EXPECT_EQ(test::readBytes(copyPath()), "earlier copy");
    EXPECT_EQ(programFolderEntries(), std::vector<std::string>{"book.txt"});
}

TEST(ImportCopyEncoding, FoundAgainFromTheSourceBytesWhateverTheReadPieces)
{
    // The UTF-8 test reads in pieces; a sequence cut by a piece's end must be
    // judged together with the next piece, and one cut by the file's end is invalid.
    const struct {
        const char* name;
        std::string bytes;
        std::optional<TextEncoding> expected; // none: no copy
    } cases[] = {
        {.name = "sequences of 2, 3 and 4 bytes everywhere",
         .bytes = "ab\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80\xC3\xA9z\xE4\xB8\xAD"s,
         .expected = TextEncoding::Utf8},
        {.name = "exactly one ideograph", .bytes = "\xE4\xB8\xAD"s, .expected = TextEncoding::Utf8},
        {.name = "cut by the end of three bytes", .bytes = "ab\xE4"s, .expected = TextEncoding::Cp936},
        {.name = "cut by the end of the file",
         .bytes = "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8"s,
         .expected = TextEncoding::Cp936},
        {.name = "four-byte sequence cut by the end", .bytes = "abcd\xF0\x9F\x98"s, .expected = TextEncoding::Cp936},
        {.name = "stray continuation byte", .bytes = "\xE4\xB8\xAD\xB8\xE6\x96\x87"s, .expected = TextEncoding::Cp936},
        {.name = "encoded surrogate", .bytes = "\xE4\xB8\xAD\xED\xA0\x80"s, .expected = TextEncoding::Cp936},
        {.name = "GBK", .bytes = "\xD6\xD0\xCE\xC4"s, .expected = TextEncoding::Cp936},
        {.name = "ASCII only", .bytes = "abcdefgh"s, .expected = TextEncoding::Cp936},
        {.name = "the UTF-8 mark alone", .bytes = "\xEF\xBB\xBF"s, .expected = TextEncoding::Utf8WithMark},
        {.name = "UTF-16 LE mark", .bytes = "\xFF\xFE\x41"s, .expected = TextEncoding::Utf16LittleEndian},
        {.name = "UTF-16 BE mark", .bytes = "\xFE\xFF\x00\x41"s, .expected = TextEncoding::Utf16BigEndian},
        {.name = "UTF-8, then a NUL and bytes that are not UTF-8",
         .bytes = "\xED\x95\x9C\xEA\xB5\xAD\0\xC3\x28"s,
         .expected = TextEncoding::Utf8},
        {.name = "ASCII, then a NUL and UTF-8", .bytes = "abc\0\xE4\xB8\xAD"s, .expected = TextEncoding::Cp936},
        {.name = "two bytes", .bytes = "\xFF\xFE"s, .expected = std::nullopt},
        {.name = "empty", .bytes = ""s, .expected = std::nullopt},
    };
    // clang-format on
    const test::TempDir dir;
    const fs::path file = dir.path() / "book.txt";
    for (const auto& c : cases) {
        test::writeBytes(file, c.bytes);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(copyEncodingOf(file), c.expected);
    }
    EXPECT_EQ(copyEncodingOf(dir.path() / "gone.txt"), std::nullopt);
}

TEST(ImportCopyEncoding, AnIdeographAcrossTheFirstFullPieceIsStillUtf8)
{
    // Wherever the piece boundary falls near 1 MiB, it cuts 中 somewhere.
    const test::TempDir dir;
    const fs::path file = dir.path() / "book.txt";
    for (std::size_t pad = kSourceScanChunk; pad < kSourceScanChunk + 4; ++pad) {
        SCOPED_TRACE(pad);
        test::writeBytes(file, std::string(pad, 'a') + "\xE4\xB8\xAD"s);
        EXPECT_EQ(copyEncodingOf(file), TextEncoding::Utf8);
        test::writeBytes(file, std::string(pad, 'a') + "\xE4\xB8"s);
        EXPECT_EQ(copyEncodingOf(file), TextEncoding::Cp936);
    }
}

} // namespace
} // namespace wenlark
