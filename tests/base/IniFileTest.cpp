/*
 * Tests IniFile, the settings reader and writer, against real files in a temporary folder. Reads
 * fold the case of section and key names, trim values, strip one pair of quotes, stop at 2047
 * units, let the first match win, and take the bytes as UTF-8, CP936 or UTF-16. Writes change one
 * line in place and write CR LF and UTF-8. They replace the file through a temporary file, so a
 * refused or failed write leaves the old file and no leftover, and links and modes are kept.
 * Batches, the kept text, and the fast scanners (SectionIndex, NameMatcher, bracket-line scan) are
 * each compared with the slower path they must agree with.
 */
#include "base/IniFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "base/FileMessages.h"
#include "base/IniStorage.h"
#include "base/IniSyntax.h"
#include "base/TextEncoding.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// The default passed to readString. It is never a value the tests write, so "absent" is told apart
// from an empty value.
constexpr const char16_t* kMissing = u"<missing>";

// The bytes of a text in UTF-16, as Windows tools write it.
std::string utf16Bytes(std::u16string_view text, bool bigEndian)
{
    // A byte-order mark comes first, then each code unit splits into its high and low byte,
    // swapped for little endian. Example: U+4E66 becomes 4E 66 in big endian and 66 4E in little
    // endian.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        const char high = static_cast<char>(c >> 8);
        const char low = static_cast<char>(c & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

// The names in a folder, used to show that no temporary file is left. Directory order is not
// fixed, so callers compare a single-name list or just the count.
std::vector<std::string> entriesOf(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class IniFileFixture : public ::testing::Test {
protected:
    // Every test uses the same file name inside its own temporary folder.
    fs::path file() const { return m_dir.path() / "Wenlark.ini"; }
    // Builds a new IniFile on each call. A read through it therefore starts from a new object,
    // which some tests use as a "fresh" reader.
    IniFile ini() const { return IniFile(fromPath(file())); }
    // The system's reason, when there is one, on a second line.
    std::u16string failureText(int error = 0) const { return unableToWriteMessage(fromPath(file()), error); }

    // The test's folder, which file() and entriesOf read.
    TempDir m_dir;
};

// --- The integer rule -------------------------------------------------------

struct IntegerCase {
    // The text given to the integer rule, the value expected back, and what the case is meant to
    // catch.
    const char16_t* text;
    int expected;
    const char* catches;
};

// What parseIniInteger returns for text it refuses. No accepted text in the table parses to it, so
// getting it back means the text was refused.
constexpr int kDefault = -77;

// Hex after 0x or $ is read as 32 bits and wraps: 0xFFFFFFFF gives -1, and one more digit's worth
// is refused. Decimal is range-checked exactly at INT_MIN and INT_MAX. Leading zeros are not
// octal, and the rule itself neither trims nor strips quotes.
TEST(IniFileInteger, ParsesTheProfileIntegerRule)
{
    // clang-format off
    const IntegerCase cases[] = {
        {.text = u"0x20", .expected = 32, .catches = "hex after 0x"},
        {.text = u"0X1f", .expected = 31, .catches = "upper-case X, lower-case digits"},
        {.text = u"$10", .expected = 16, .catches = "hex after $"},
        {.text = u"$Ff", .expected = 255, .catches = "mixed-case hex digits"},
        {.text = u"0xFFFFFFFF", .expected = -1, .catches = "32-bit hex wraps to negative"},
        {.text = u"0x7FFFFFFF", .expected = INT_MAX, .catches = "largest positive hex"},
        {.text = u"0x000000010", .expected = 16, .catches = "leading zeros beyond 8 digits still fit"},
        {.text = u"0x100000000", .expected = kDefault, .catches = "hex beyond 32 bits"},
        {.text = u"0x", .expected = kDefault, .catches = "0x without digits"},
        {.text = u"$", .expected = kDefault, .catches = "$ without digits"},
        {.text = u"0x1g", .expected = kDefault, .catches = "a non-hex digit"},
        {.text = u"-0x10", .expected = kDefault, .catches = "no sign before hex"},
        {.text = u"$-1", .expected = kDefault, .catches = "no sign after $"},
        {.text = u"-5", .expected = -5, .catches = "negative decimal"},
        {.text = u"+7", .expected = 7, .catches = "explicit plus"},
        {.text = u"007", .expected = 7, .catches = "leading zeros are decimal, not octal"},
        {.text = u"-0", .expected = 0, .catches = "negative zero"},
        {.text = u"2147483647", .expected = INT_MAX, .catches = "upper bound"},
        {.text = u"-2147483648", .expected = INT_MIN, .catches = "lower bound"},
        {.text = u"2147483648", .expected = kDefault, .catches = "one past the upper bound"},
        {.text = u"99999999999", .expected = kDefault, .catches = "beyond 32 bits"},
        {.text = u"99999999999999999999999", .expected = kDefault, .catches = "beyond 64 bits"},
        {.text = u"12abc", .expected = kDefault, .catches = "trailing garbage"},
        {.text = u"yes", .expected = kDefault, .catches = "words are not booleans"},
        {.text = u"", .expected = kDefault, .catches = "empty"},
        {.text = u"-", .expected = kDefault, .catches = "a sign alone"},
        {.text = u" 12", .expected = kDefault, .catches = "the rule itself does not trim"},
        {.text = u"\"quoted\"", .expected = kDefault, .catches = "quoted text"},
        {.text = u"\uFF11\uFF12", .expected = kDefault, .catches = "full-width digits are not digits"},
    };
    // clang-format on
    for (const IntegerCase& c : cases)
        EXPECT_EQ(parseIniInteger(c.text, kDefault), c.expected) << c.catches;
}

// --- Reading ----------------------------------------------------------------

struct ReadCase {
    // A file's bytes, the section and key asked for with their own casing, the value expected
    // (kMissing when absent), and what the case catches.
    const char* file;
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
    const char* catches;
};

class IniFileRead : public IniFileFixture {};

// Covers case folding beyond ASCII, trimming and quote rules, line ends, duplicates where the
// first wins, lines before any section, and the encodings of the raw bytes.
TEST_F(IniFileRead, FindsTheFirstMatchingKeyOfTheFirstMatchingSection)
{
    // clang-format off
    const ReadCase cases[] = {
        {.file = "[Save]\r\nLastFile=a.txt\r\n", .section = u"SAVE", .key = u"lastfile", .expected = u"a.txt",
         .catches = "ASCII names differ in case"},
        {.file = "[\xC3\x89.txt]\r\nLabels0=5\r\n", .section = u"\u00E9.txt", .key = u"LABELS0", .expected = u"5",
         .catches = "accented book name differs in case"},
        {.file = "[\xD0\x94\xD0\x9E\xD0\x9C.txt]\nK=1\n", .section = u"\u0434\u043E\u043C.txt", .key = u"k",
         .expected = u"1", .catches = "Cyrillic book name differs in case"},
        {.file = "[STRASSE.txt]\nK=1\n", .section = u"stra\u00DFe.txt", .key = u"K", .expected = u"1",
         .catches = "full case folding (sharp s is ss), not unit by unit"},
        {.file = "[Save]\nK=1\n", .section = u"Saves", .key = u"K", .expected = kMissing,
         .catches = "a prefix is not a match"},
        {.file = "[Save]\nK=1\n", .section = u"Sav", .key = u"K", .expected = kMissing,
         .catches = "a shorter name is not a match"},
        {.file = "[S]\nK@=1\n", .section = u"S", .key = u"K`", .expected = kMissing,
         .catches = "@ and ` differ only in bit 0x20 but are not letters"},
        {.file = " \t[ Font ]\t \nSize01=20\n", .section = u"Font", .key = u"Size01", .expected = u"20",
         .catches = "blanks around and inside the brackets"},
        {.file = "[S]\n\t Key \t=  v a l \t\n", .section = u"S", .key = u"Key", .expected = u"v a l",
         .catches = "key and value trimmed, inner blanks kept"},
        {.file = "[S]\nK=\"quoted\"\n", .section = u"S", .key = u"K", .expected = u"quoted",
         .catches = "double quotes removed"},
        {.file = "[S]\nK= ' a ' \n", .section = u"S", .key = u"K", .expected = u" a ",
         .catches = "single quotes removed after trimming; blanks inside them kept"},
        {.file = "[S]\nK=\"x'\n", .section = u"S", .key = u"K", .expected = u"\"x'",
         .catches = "quotes that do not pair stay"},
        {.file = "[S]\nK=\"\"\"\n", .section = u"S", .key = u"K", .expected = u"\"",
         .catches = "only one pair of quotes is removed"},
        {.file = "[S]\nK=\"\n", .section = u"S", .key = u"K", .expected = u"\"",
         .catches = "a lone quote is not a pair"},
        {.file = "[S]\nK=a=b\n", .section = u"S", .key = u"K", .expected = u"a=b",
         .catches = "the first = splits"},
        {.file = "[S]\nK=\n", .section = u"S", .key = u"K", .expected = u"",
         .catches = "an empty value is a value, not the default"},
        {.file = "[S]\nK\nK=1\n", .section = u"S", .key = u"K", .expected = u"1",
         .catches = "a line without = never matches a key"},
        {.file = "[S]\nK\n", .section = u"S", .key = u"K", .expected = kMissing,
         .catches = "a line without = is not an empty value"},
        {.file = "K=top\n[S]\n", .section = u"S", .key = u"K", .expected = kMissing,
         .catches = "lines before the first section belong to none"},
        {.file = "[S]\nK=1\nK=2\n", .section = u"S", .key = u"K", .expected = u"1",
         .catches = "duplicate key: the first wins"},
        {.file = "[S]\nK=1\n[s]\nK=2\nJ=3\n", .section = u"S", .key = u"K", .expected = u"1",
         .catches = "duplicate section: the first wins"},
        {.file = "[S]\nK=1\n[s]\nJ=3\n", .section = u"S", .key = u"J", .expected = kMissing,
         .catches = "a later duplicate section is not read"},
        {.file = "[A]\nK=1\n[B]\n", .section = u"B", .key = u"K", .expected = kMissing,
         .catches = "a key does not leak into the next section"},
        {.file = "[S]\rA=1\rK=2\r", .section = u"S", .key = u"K", .expected = u"2",
         .catches = "lone CR ends lines"},
        {.file = "[S]\nA=1\r\n\r\nK=2", .section = u"S", .key = u"K", .expected = u"2",
         .catches = "mixed line ends and no final line end"},
        {.file = "[a]b.txt]\nK=1\n", .section = u"a]b.txt", .key = u"K", .expected = u"1",
         .catches = "a book name holding ] (the last ] closes)"},
        {.file = "[S\nK=1\n", .section = u"S", .key = u"K", .expected = kMissing,
         .catches = "[ without ] opens no section"},
        {.file = "\xEF\xBB\xBF[S]\nK=bom\n", .section = u"S", .key = u"K", .expected = u"bom",
         .catches = "the UTF-8 mark is not part of the first section name"},
        {.file = "[\xCA\xE9.txt]\r\nName=\xBF\xAC\xCC\xE5\r\n", .section = u"\u4E66.txt", .key = u"Name",
         .expected = u"\u6977\u4F53", .catches = "bytes that are not UTF-8 are CP936"},
    };
    // clang-format on
    for (const ReadCase& c : cases) {
        // Each case overwrites the file and reads it with a new IniFile.
        writeBytes(file(), c.file);
        EXPECT_EQ(ini().readString(c.section, c.key, kMissing), c.expected) << c.catches;
    }
}

TEST_F(IniFileRead, ReadsUtf16FilesWrittenByOtherTools)
{
    // Written with CR LF and an upper-case accented book name, then asked for in lower case, so
    // case folding must also work after UTF-16 decoding.
    const std::u16string text = u"[\u00C9.txt]\r\nLabels0=77\r\n[Font]\r\nName01=\u9ED1\u4F53\r\n";
    // Little-endian and big-endian copies of the same text, each starting with its mark.
    for (bool bigEndian : {false, true}) {
        writeBytes(file(), utf16Bytes(text, bigEndian));
        EXPECT_EQ(ini().readInteger(u"\u00E9.txt", u"labels0", kDefault), 77) << "big endian " << bigEndian;
        EXPECT_EQ(ini().readString(u"Font", u"Name01", kMissing), u"\u9ED1\u4F53") << "big endian " << bigEndian;
    }
}

TEST_F(IniFileRead, IntegersAndBooleansGoThroughTheStringRules)
{
    // Raw values placed after "K=", so the read's own trimming and quote removal run before the
    // integer rule.
    struct Case {
        const char* value;
        int expected;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.value = " 12 ", .expected = 12, .catches = "blanks were trimmed by the read"},
        {.value = "\"12\"", .expected = 12, .catches = "quotes were removed by the read"},
        {.value = "\"quoted\"", .expected = kDefault, .catches = "quoted text is still not a number"},
        {.value = "\" 12\"", .expected = kDefault, .catches = "blanks inside quotes stay"},
        {.value = "$1F", .expected = 31, .catches = "hex from the file"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The value follows the "=" untouched, so blanks and quotes reach the read exactly as
        // written.
        writeBytes(file(), std::string("[S]\nK=") + c.value + "\n");
        EXPECT_EQ(ini().readInteger(u"S", u"K", kDefault), c.expected) << c.catches;
    }

    // readBool goes through the integer rule: any non-zero is true, 0 is false, and a word or a
    // missing key gives the default.
    writeBytes(file(), "[S]\nYes=yes\nTwo=2\nZero=0\nMinus=-1\n");
    EXPECT_TRUE(ini().readBool(u"S", u"Yes", true)) << "a word gives the default";
    EXPECT_FALSE(ini().readBool(u"S", u"Yes", false)) << "a word gives the default";
    EXPECT_TRUE(ini().readBool(u"S", u"Two", false)) << "any non-zero is true";
    EXPECT_TRUE(ini().readBool(u"S", u"Minus", false)) << "negative is true";
    EXPECT_FALSE(ini().readBool(u"S", u"Zero", true)) << "0 is false";
    EXPECT_TRUE(ini().readBool(u"S", u"Absent", true)) << "missing gives the default";
}

TEST_F(IniFileRead, CutsValuesTo2047Units)
{
    struct Case {
        std::u16string value;
        std::u16string expected;
        const char* catches;
    };
    // Exactly the 2047-unit limit.
    const std::u16string longest(2047, u'a');
    // clang-format off
    const Case cases[] = {
        {.value = longest, .expected = longest, .catches = "2047 stays whole"},
        {.value = longest + u"bc", .expected = longest, .catches = "longer is cut"},
        {.value = u"\"" + longest + u"\"", .expected = longest, .catches = "quotes go before the cut"},
        {.value = std::u16string(2046, u'a') + u"\U0001F600", .expected = std::u16string(2046, u'a'),
         .catches = "a surrogate pair across the cut is not split"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Written as UTF-8 into a one-key file.
        writeBytes(file(), "[S]\nK=" + toUtf8(c.value) + "\n");
        EXPECT_EQ(ini().readString(u"S", u"K", kMissing), c.expected) << c.catches;
    }
}

TEST_F(IniFileRead, MissingFileGivesDefaultsAndTheFirstWriteCreatesIt)
{
    // Neither read may create the file; that is checked below.
    EXPECT_EQ(ini().readInteger(u"Wind", u"X", 128), 128);
    EXPECT_EQ(ini().readString(u"Save", u"LastFile", u"none"), u"none");
    EXPECT_FALSE(fs::exists(file())) << "reading must not create the file";

    // What a fresh process would create, so the mode can be compared.
    const mode_t mask = ::umask(0);
    ::umask(mask);

    // The first write creates the file. It is written as CR LF even with a single section.
    ASSERT_TRUE(ini().writeInteger(u"Wind", u"X", -5).ok());
    EXPECT_EQ(readBytes(file()), "[Wind]\r\nX=-5\r\n");
    // The mode expected is 0666 less the umask read above, what a plain file creation would give.
    EXPECT_EQ(fs::status(file()).permissions(), static_cast<fs::perms>(0666 & ~mask))
        << "a new file gets the usual mode, not a temporary file's 0600";
    // The temporary file used to write was renamed into place or removed.
    EXPECT_EQ(entriesOf(m_dir.path()), std::vector<std::string>{"Wenlark.ini"}) << "no temporary file left";
}

// --- Writing ----------------------------------------------------------------

enum class Op { WriteString, WriteInteger, WriteBool, Delete };

// Bytes before the edit, the operation, its arguments as text, the exact bytes expected after, and
// what the case catches.
struct EditCase {
    const char* before;
    Op op;
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
    const char* after;
    const char* catches;
};

// A note line before any section, blank separators, a key written with spaces around "=", and a
// line without "=": each is a shape the edit rules must keep as it is. It uses bare LFs, so an
// unchanged file stays LF while any rewrite turns every line into CR LF.
const char* const kBase = "; a note before any section\n"
                          "[Style]\n"
                          "use=3\n"
                          "\n"
                          "[Book.txt]\n"
                          "Labels0 = 10\n"
                          "a line without equals\n"
                          "SubLabels0=5\n"
                          "\n"
                          "[Other]\n"
                          "X=1\n";

class IniFileWrite : public IniFileFixture {};

// Each case names the rule it checks: where a new key or section goes, how duplicates are edited,
// and when nothing is written at all.
TEST_F(IniFileWrite, EditsOneLineAndKeepsTheRest)
{
    // clang-format off
    const EditCase cases[] = {
        {.before = kBase, .op = Op::WriteInteger, .section = u"BOOK.TXT", .key = u"labels0", .value = u"42",
         .after = "; a note before any section\r\n[Style]\r\nuse=3\r\n\r\n[Book.txt]\r\nLabels0 =42\r\n"
                  "a line without equals\r\nSubLabels0=5\r\n\r\n[Other]\r\nX=1\r\n",
         .catches = "value replaced where it stands, key keeps its spelling, all else kept, CR LF"},
        {.before = kBase, .op = Op::WriteString, .section = u"Book.txt", .key = u"Labels1", .value = u"77",
         .after = "; a note before any section\r\n[Style]\r\nuse=3\r\n\r\n[Book.txt]\r\nLabels0 = 10\r\n"
                  "a line without equals\r\nSubLabels0=5\r\nLabels1=77\r\n\r\n[Other]\r\nX=1\r\n",
         .catches = "new key at the end of its section, before the blank separator"},
        {.before = kBase, .op = Op::WriteBool, .section = u"other", .key = u"Flag", .value = u"1",
         .after = "; a note before any section\r\n[Style]\r\nuse=3\r\n\r\n[Book.txt]\r\nLabels0 = 10\r\n"
                  "a line without equals\r\nSubLabels0=5\r\n\r\n[Other]\r\nX=1\r\nFlag=1\r\n",
         .catches = "new key in the last section"},
        {.before = kBase, .op = Op::WriteString, .section = u"\u65B0\u4E66.txt", .key = u"Labels0",
         .value = u"\u503C",
         .after = "; a note before any section\r\n[Style]\r\nuse=3\r\n\r\n[Book.txt]\r\nLabels0 = 10\r\n"
                  "a line without equals\r\nSubLabels0=5\r\n\r\n[Other]\r\nX=1\r\n\r\n"
                  "[\xE6\x96\xB0\xE4\xB9\xA6.txt]\r\nLabels0=\xE5\x80\xBC\r\n",
         .catches = "new section at the end of the file after a blank line, in UTF-8"},
        {.before = kBase, .op = Op::Delete, .section = u"book.txt", .key = u"SUBLABELS0", .value = u"",
         .after = "; a note before any section\r\n[Style]\r\nuse=3\r\n\r\n[Book.txt]\r\nLabels0 = 10\r\n"
                  "a line without equals\r\n\r\n[Other]\r\nX=1\r\n",
         .catches = "delete removes the key's line and nothing else"},
        {.before = kBase, .op = Op::Delete, .section = u"Book.txt", .key = u"Labels9", .value = u"",
         .after = kBase, .catches = "deleting a missing key writes nothing"},
        {.before = kBase, .op = Op::Delete, .section = u"Nope", .key = u"X", .value = u"", .after = kBase,
         .catches = "deleting in a missing section writes nothing"},
        {.before = kBase, .op = Op::WriteString, .section = u"Style", .key = u"use", .value = u"3",
         .after = kBase, .catches = "writing the value already there leaves the file alone"},
        {.before = "[S]\nK=1\nK=2\n", .op = Op::WriteInteger, .section = u"S", .key = u"K", .value = u"9",
         .after = "[S]\r\nK=9\r\nK=2\r\n", .catches = "duplicate keys: the first is written"},
        {.before = "[S]\nK=1\nK=2\n", .op = Op::Delete, .section = u"S", .key = u"K", .value = u"",
         .after = "[S]\r\n", .catches = "delete leaves no shadowed duplicate to reappear"},
        {.before = "[S]\n[s]\nK=1\n", .op = Op::WriteInteger, .section = u"S", .key = u"K", .value = u"2",
         .after = "[S]\r\nK=2\r\n[s]\r\nK=1\r\n", .catches = "duplicate sections: the first is written"},
        {.before = "K=0\n[A]\n\n\n[B]\nX=1", .op = Op::WriteInteger, .section = u"a", .key = u"K", .value = u"5",
         .after = "K=0\r\n[A]\r\nK=5\r\n\r\n\r\n[B]\r\nX=1\r\n",
         .catches = "empty section: right after its header; the top line is no match"},
        {.before = "[S]\nK=1\n\n\n", .op = Op::WriteInteger, .section = u"T", .key = u"K", .value = u"2",
         .after = "[S]\r\nK=1\r\n\r\n\r\n[T]\r\nK=2\r\n",
         .catches = "no extra blank line when the file already ends with one"},
        {.before = "", .op = Op::WriteInteger, .section = u" S ", .key = u" K ", .value = u"1",
         .after = "[S]\r\nK=1\r\n", .catches = "empty file: no leading blank line; names trimmed"},
    };
    // clang-format on
    for (const EditCase& c : cases) {
        // The file is reset before each case, so cases do not build on each other.
        writeBytes(file(), c.before);
        IniFile settings = ini();
        Status status = Status::success();
        switch (c.op) {
        case Op::WriteString: status = settings.writeString(c.section, c.key, c.value); break;
        case Op::WriteInteger:
            // Integer and boolean values are given as text in the table and go through
            // parseIniInteger. "42" becomes 42, and "1" becomes true for writeBool.
            status = settings.writeInteger(c.section, c.key, parseIniInteger(c.value, kDefault));
            break;
        case Op::WriteBool:
            status = settings.writeBool(c.section, c.key, parseIniInteger(c.value, kDefault) != 0);
            break;
        case Op::Delete: status = settings.deleteKey(c.section, c.key); break;
        }
        // Every edit here is allowed, including deletions that find nothing.
        EXPECT_TRUE(status.ok()) << c.catches;
        // The whole file is compared byte for byte, so any line moved or any line end changed
        // shows.
        EXPECT_EQ(readBytes(file()), c.after) << c.catches;
        // Exactly one entry remains in the folder.
        EXPECT_EQ(entriesOf(m_dir.path()).size(), 1u) << c.catches << ": no temporary file left";
    }
}

// A file in CP936 or UTF-16 is rewritten as UTF-8 on the first write. The existing Name value must
// keep its characters across the change of encoding.
TEST_F(IniFileWrite, RewritesForeignEncodingsAsUtf8AndKeepsTheirValues)
{
    struct Case {
        std::string bytes;
        const char* catches;
    };
    const std::u16string text = u"[\u4E66.txt]\r\nName=\u6977\u4F53\r\n";
    // clang-format off
    const Case cases[] = {
        {.bytes = "[\xCA\xE9.txt]\r\nName=\xBF\xAC\xCC\xE5\r\n", .catches = "CP936"},
        {.bytes = utf16Bytes(text, false), .catches = "UTF-16 LE"},
        {.bytes = utf16Bytes(text, true), .catches = "UTF-16 BE"},
    };
    // clang-format on
    for (const Case& c : cases) {
        writeBytes(file(), c.bytes);
        // The section is asked for in UTF-16 text and must find the section spelled in the file's
        // own encoding.
        ASSERT_TRUE(ini().writeInteger(u"\u4E66.txt", u"Labels0", 8).ok()) << c.catches;
        // The rewritten file has no mark, and the new key is added at the end of the found
        // section.
        EXPECT_EQ(readBytes(file()), "[\xE4\xB9\xA6.txt]\r\nName=\xE6\xA5\xB7\xE4\xBD\x93\r\nLabels0=8\r\n")
            << c.catches;
    }
}

TEST_F(IniFileWrite, UnicodeAfterANulStillReadsBack)
{
    // Only the bytes before a NUL decide the encoding, and here they are all
    // ASCII: without the UTF-8 mark the book name would read back as CP936.
    writeBytes(file(), "[S]\r\nA=x\0y\r\n"s);
    // Two writes: the first adds the section, the second rewrites the file that already has the
    // mark.
    ASSERT_TRUE(ini().writeInteger(u"\u00C9.txt", u"Labels0", 5).ok());
    ASSERT_TRUE(ini().writeInteger(u"\u00C9.txt", u"Labels0", 6).ok());
    // Read back with the book name in lower case.
    EXPECT_EQ(ini().readInteger(u"\u00E9.txt", u"Labels0", kDefault), 6);
    // The mark heads the file once, the NUL line keeps its bytes, and the new section follows a
    // blank line.
    EXPECT_EQ(readBytes(file()), "\xEF\xBB\xBF[S]\r\nA=x\0y\r\n\r\n[\xC3\x89.txt]\r\nLabels0=6\r\n"s)
        << "one mark, however often the file is rewritten";
}

TEST_F(IniFileWrite, ASymlinkedFileStaysALink)
{
    // Dotfile managers keep the real file elsewhere and link Wenlark.ini to it.
    const fs::path real = m_dir.path() / "dotfiles" / "wenlark.ini";
    fs::create_directory(real.parent_path());
    writeBytes(real, "[S]\r\nK=1\r\n");
    // A relative link, resolved against the link's own folder.
    fs::create_symlink("dotfiles/wenlark.ini", file());
    IniFile settings = ini();
    // A batch changing one existing key and adding a section, then a single write. Both must go
    // through the link.
    const IniEdit edits[] = {IniEdit::integer(u"S", u"K", 2), IniEdit::integer(u"Book.txt", u"Labels0", 7)};
    ASSERT_TRUE(settings.apply(edits).ok());
    ASSERT_TRUE(settings.writeInteger(u"S", u"L", 3).ok());
    // Still a link, so the write replaced the target and not the link itself.
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(readBytes(real), "[S]\r\nK=2\r\nL=3\r\n\r\n[Book.txt]\r\nLabels0=7\r\n");
    // The same object reads its own batch write back.
    EXPECT_EQ(settings.readInteger(u"Book.txt", u"Labels0", kDefault), 7);
}

TEST_F(IniFileWrite, KeepsTheModeOfTheFileItReplaces)
{
    writeBytes(file(), "[S]\nK=1\n");
    // A mode other than the one a new file gets, so keeping it is visible.
    fs::permissions(file(), static_cast<fs::perms>(0640));
    ASSERT_TRUE(ini().writeInteger(u"S", u"K", 2).ok());
    // The replacement carries the old file's mode and not the temporary file's.
    EXPECT_EQ(fs::status(file()).permissions(), static_cast<fs::perms>(0640));
    EXPECT_EQ(ini().readInteger(u"S", u"K", kDefault), 2);
}

// Values a plain "K=value" line would change on reading: leading or trailing blanks that trimming
// removes, and a surrounding pair of quotes that reading strips. Each must read back unchanged.
TEST_F(IniFileWrite, ValuesWithQuotesOrBlanksAtTheirEndsReadBackAsWritten)
{
    // clang-format off
    const std::u16string values[] = {
        u"\"x.txt\"",   // a book named with its quotes, not x.txt
        u" lead.txt",    // blanks at either end
        u"tail.txt ",
        u"\t tab",
        u"'q.txt'",
        u"\"",           // one quote alone
        u"\"\"",         // two
        u"\"open.txt",   // a quote at one end only
        u"a \"b\" c",    // quotes inside stay as they are
        u"",
        u"\u5C0F\u8BF4 ",
    };
    // clang-format on
    for (const std::u16string& value : values) {
        // The file is not reset between values, so each write edits the previous one's line.
        IniFile settings = ini();
        ASSERT_TRUE(settings.writeString(u"Save", u"LastFile", value).ok());
        // Read through the object that wrote, then through a new object reading the file.
        EXPECT_EQ(settings.readString(u"Save", u"LastFile", kMissing), value) << toUtf8(value);
        EXPECT_EQ(ini().readString(u"Save", u"LastFile", kMissing), value) << toUtf8(value) << ", read afresh";
    }
    // Plain values are written as they are, as before.
    ASSERT_TRUE(ini().writeString(u"Save", u"LastFile", u"a.txt").ok());
    EXPECT_EQ(readBytes(file()), "[Save]\r\nLastFile=a.txt\r\n");
}

TEST_F(IniFileRead, AStrayNulNeverChangesHowTheRestReads)
{
    // The settings file is ours, written in UTF-8: a NUL before the first
    // Chinese byte must not turn the whole file into CP936.
    writeBytes(file(), "[S]\r\nA=x\0y\r\n[\xE4\xBD\xBF\xE7\x94\xA8.txt]\r\nLabels0=7\r\n"s);
    // The NUL sits before the UTF-8 section name, yet the name is still read as UTF-8.
    EXPECT_EQ(ini().readInteger(u"\u4F7F\u7528.txt", u"Labels0", kDefault), 7);

    // clang-format off
    const struct {
        std::string bytes;
        TextEncoding encoding;
        const char* catches;
    } cases[] = {
        {"a\0\xE4\xB8\xAD"s, TextEncoding::Utf8, "a NUL before UTF-8"},
        {"\xE4\xB8\xAD\0\xD6\xD0"s, TextEncoding::Cp936, "CP936 after a NUL still counts"},
        {"\xD6\xD0\0"s, TextEncoding::Cp936, "CP936"},
        {"plain\0"s, TextEncoding::Utf8, "ASCII reads the same either way"},
        {"\xEF\xBB\xBF\0\xD6\xD0"s, TextEncoding::Utf8WithMark, "a mark decides"},
        {"\xFF\xFE[\0S\0]\0"s, TextEncoding::Utf16LittleEndian, "UTF-16 with its NULs"},
        {"\xFE\xFF\0[\0S\0]"s, TextEncoding::Utf16BigEndian, "big-endian UTF-16"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(ini::settingsEncoding(c.bytes), c.encoding) << c.catches;
}

// Text holding a non-ASCII character, INT_MIN, a boolean and a Chinese font name, each written and
// read back by the same object.
TEST_F(IniFileWrite, RoundTripsWhatItWrites)
{
    IniFile settings = ini();
    ASSERT_TRUE(settings.writeString(u"FileList", u"Mask", u"*.txt;*.\u6587;").ok());
    ASSERT_TRUE(settings.writeInteger(u"Wind", u"X", INT_MIN).ok());
    ASSERT_TRUE(settings.writeBool(u"Page", u"TopSpace", true).ok());
    ASSERT_TRUE(settings.writeString(u"Font", u"Name01", u"\u6977\u4F53").ok());
    EXPECT_EQ(settings.readString(u"FileList", u"Mask", kMissing), u"*.txt;*.\u6587;");
    EXPECT_EQ(settings.readInteger(u"Wind", u"X", kDefault), INT_MIN);
    EXPECT_TRUE(settings.readBool(u"Page", u"TopSpace", false));
    EXPECT_EQ(settings.readString(u"Font", u"Name01", kMissing), u"\u6977\u4F53");
}

// --- Refused writes ---------------------------------------------------------

enum class Verdict { Held, Broken, Unavailable };

// Root writes through permission bits, so as root the check runs in a child
// that has given root up (uid and gid 65534).
Verdict asUnprivileged(const std::function<bool()>& check)
{
    // When not running as root, the permission bits already apply to this process, so the check
    // runs here.
    if (::geteuid() != 0)
        return check() ? Verdict::Held : Verdict::Broken;
    // As root, the check runs in a child that gives up root. setgid comes before setuid because
    // after setuid the process can no longer change its group. Exit code 2 means root could not be
    // given up.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    // The child reports only through its exit code; EXPECT failures inside it do not reach the
    // parent, so check returns a plain bool.
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal counts as a broken check.
    if (!WIFEXITED(status))
        return Verdict::Broken;
    // Code 2 means the drop failed, not that the check failed.
    if (WEXITSTATUS(status) == 2)
        return Verdict::Unavailable;
    return WEXITSTATUS(status) == 0 ? Verdict::Held : Verdict::Broken;
}

// Each test starts with the original two-line file and a folder an unprivileged user can enter.
class IniFileRefusal : public IniFileFixture {
protected:
    // The file every refusal must leave unchanged, byte for byte.
    static constexpr const char* kOriginal = "[S]\r\nK=1\r\n";

    void SetUp() override
    {
        writeBytes(file(), kOriginal);
        // The unprivileged child must be able to reach the folder.
        fs::permissions(m_dir.path(), static_cast<fs::perms>(0755));
    }

    // Asks to change K from 1 to 2. This is refused only if the write fails with the message
    // carrying EACCES.
    bool refusedWithMessage()
    {
        const Status status = ini().writeInteger(u"S", u"K", 2);
        // Every refusal here is the system's "permission denied".
        return !status.ok() && status.message() == failureText(EACCES);
    }

    // Whether the write was refused with the message; skips where root cannot be given up.
    void expectRefusedWhenUnprivileged()
    {
        // The check runs in a lambda so it can run in a child process when needed.
        const Verdict verdict = asUnprivileged([this] { return refusedWithMessage(); });
        if (verdict == Verdict::Unavailable)
            GTEST_SKIP() << "running as root and unable to drop root";
        EXPECT_EQ(verdict, Verdict::Held) << "the write was not refused with \"Unable to write to <path>\"";
    }

    // The original bytes remain and the folder holds only the settings file, so no temporary file
    // was left.
    void expectUntouched(const char* catches)
    {
        EXPECT_EQ(readBytes(file()), kOriginal) << catches;
        EXPECT_EQ(entriesOf(m_dir.path()), std::vector<std::string>{"Wenlark.ini"}) << catches;
    }
};

// A read-only folder stops the temporary file from being created or renamed.
TEST_F(IniFileRefusal, ReadOnlyFolder)
{
    // The file itself stays writable: only the folder may stop the write.
    fs::permissions(file(), static_cast<fs::perms>(0666));
    fs::permissions(m_dir.path(), static_cast<fs::perms>(0555));
    expectRefusedWhenUnprivileged();
    // Write permission on the folder is restored before the checks.
    fs::permissions(m_dir.path(), static_cast<fs::perms>(0755));
    expectUntouched("read-only folder");
}

// A file with no write bits, in a folder anyone can write.
TEST_F(IniFileRefusal, ReadOnlyFile)
{
    // The folder stays writable: only the file's own mode may stop the rename.
    fs::permissions(m_dir.path(), static_cast<fs::perms>(0777));
    fs::permissions(file(), static_cast<fs::perms>(0444));
    expectRefusedWhenUnprivileged();
    expectUntouched("read-only file");
    // The refused write must not have changed the mode either.
    EXPECT_EQ(fs::status(file()).permissions(), static_cast<fs::perms>(0444));
}

// Runs as the current process, root or not. The file's own missing write bits must still stop the
// write.
TEST_F(IniFileRefusal, AFileWithNoWriteBitIsNotReplacedEvenByRoot)
{
    // Root could rename over it; the mode says the user wants it kept.
    fs::permissions(m_dir.path(), static_cast<fs::perms>(0777));
    fs::permissions(file(), static_cast<fs::perms>(0444));
    EXPECT_TRUE(refusedWithMessage());
    expectUntouched("read-only file, as this process");
    // A refused write does not stop reading the old file.
    EXPECT_EQ(ini().readInteger(u"S", u"K", kDefault), 1) << "reading goes on";
}

// A write-only file: unreadable, so the write is refused instead of building a file from nothing.
TEST_F(IniFileRefusal, UnreadableFileIsNotReplaced)
{
    // Reading it as empty and writing one key would lose every other setting.
    fs::permissions(m_dir.path(), static_cast<fs::perms>(0777));
    fs::permissions(file(), static_cast<fs::perms>(0222));
    expectRefusedWhenUnprivileged();
    // Read permission is restored so the contents can be compared.
    fs::permissions(file(), static_cast<fs::perms>(0644));
    expectUntouched("unreadable file");
}

// Paths that fail before any write. Each expects a message carrying its system error (0 meaning
// none), and a read that gives the default.
TEST_F(IniFileRefusal, PathThatCannotHoldAFile)
{
    struct Case {
        std::u16string path;
        int error;
        const char* catches;
    };
    // The folder with a trailing slash, so names can be appended as text.
    const std::u16string folder = fromPath(m_dir.path()) + u"/";
    // clang-format off
    const Case cases[] = {
        {.path = folder + u"missing-folder/Wenlark.ini", .error = ENOENT, .catches = "folder does not exist"},
        {.path = folder + u"folder.ini", .error = EISDIR, .catches = "the settings path is a folder"},
        {.path = folder + u"Wenlark.ini" + u'\0' + u"x", .error = EINVAL, .catches = "a NUL would make it Wenlark.ini"},
        {.path = u"", .error = 0, .catches = "no path at all"},
        {.path = folder + u"fifo.ini", .error = EINVAL, .catches = "a FIFO would block the open for good"},
        {.path = folder + u"zero.ini", .error = EINVAL, .catches = "a link to /dev/zero"},
    };
    // clang-format on
    fs::create_directory(m_dir.path() / "folder.ini");
    // The FIFO and the link to /dev/zero are made here. Opening either as a regular file is
    // refused with EINVAL, per the cases.
    ASSERT_EQ(::mkfifo((m_dir.path() / "fifo.ini").c_str(), 0666), 0);
    fs::create_symlink("/dev/zero", m_dir.path() / "zero.ini");
    for (const Case& c : cases) {
        // Built straight from the UTF-16 text, so the path with the embedded NUL reaches IniFile
        // whole.
        IniFile settings(c.path);
        const Status status = settings.writeInteger(u"S", u"K", 2);
        EXPECT_FALSE(status.ok()) << c.catches;
        EXPECT_EQ(status.message(), unableToWriteMessage(c.path, c.error)) << c.catches;
        // systemError gives the raw code, and it must match what the message was built from.
        EXPECT_EQ(status.systemError(), c.error) << c.catches;
        EXPECT_EQ(settings.readInteger(u"S", u"K", kDefault), kDefault) << c.catches;
    }
    // The special entries survive, with nothing put in their place.
    EXPECT_TRUE(fs::is_directory(m_dir.path() / "folder.ini"));
    EXPECT_TRUE(fs::is_fifo(m_dir.path() / "fifo.ini"));
    EXPECT_TRUE(fs::is_symlink(m_dir.path() / "zero.ini"));
    // Four entries: Wenlark.ini, folder.ini, fifo.ini and zero.ini.
    EXPECT_EQ(entriesOf(m_dir.path()).size(), 4u) << "no temporary file left";
    EXPECT_EQ(readBytes(file()), kOriginal);
}

TEST_F(IniFileRefusal, TemporaryFileCutShortLeavesTheOldFile)
{
    // A file-size limit makes the temporary file fail part way, as a full disk does.
    std::string big = "[S]\r\nK=1\r\n";
    // 2000 sections make a file far above the 4096-byte limit set below, so copying it into the
    // temporary file must fail part way.
    for (int i = 0; i < 2000; ++i)
        big += "[Book" + std::to_string(i) + ".txt]\r\nLabels0=" + std::to_string(i) + "\r\n";
    writeBytes(file(), big);

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored, so going over the limit makes the write fail with EFBIG instead of
    // killing the test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so the old limit can be put back.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Status status = ini().writeInteger(u"S", u"K", 2);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(status.ok());
    // The message carries EFBIG, the reason the write failed.
    EXPECT_EQ(status.message(), failureText(EFBIG)) << "the full disk's reason lost";
    // The old file is untouched and the partial temporary file is gone.
    EXPECT_EQ(readBytes(file()), big);
    EXPECT_EQ(entriesOf(m_dir.path()), std::vector<std::string>{"Wenlark.ini"});
}

// Names and values that would change the file's lines if written. Each is refused with no system
// reason, and the file stays as it was.
TEST_F(IniFileRefusal, NamesAndValuesThatWouldBreakTheFile)
{
    struct Case {
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.section = u"S", .key = u"K", .value = u"two\r\nX=lines", .catches = "a value would add a line"},
        {.section = u"S\nT", .key = u"K", .value = u"v", .catches = "a section name with a line break"},
        {.section = u"S", .key = u"A=B", .value = u"v", .catches = "a key holding = would read back as A"},
        {.section = u"S", .key = u"[T]", .value = u"v", .catches = "a key that would read as a section"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new IniFile for each case, all writing into the same original file.
        const Status status = ini().writeString(c.section, c.key, c.value);
        EXPECT_FALSE(status.ok()) << c.catches;
        EXPECT_EQ(status.message(), failureText()) << c.catches;
    }
    expectUntouched("refused names");
}

// --- Malformed files --------------------------------------------------------

class IniFileMalformed : public IniFileFixture {};

// Hand-made broken files plus 60 random ones. For each, reading must not crash and must stay
// within 2047 units, and a write, a second write and a delete must each read back as done.
TEST_F(IniFileMalformed, NeverCrashAndAlwaysReadBackWhatWasWritten)
{
    struct Case {
        std::string bytes;
        const char16_t* expectedK; // what S/K reads before the write
        std::string name;
    };
    // nullptr in expectedK skips the before-check: the 1 MB value is cut and random bytes give no
    // fixed answer.
    std::vector<Case> cases = {
        {.bytes = "[S]\nK=1\n[S]\nK=2\n", .expectedK = u"1", .name = "duplicate sections"},
        {.bytes = "[S]\nK=1\nk=2\n", .expectedK = u"1", .name = "duplicate keys"},
        {.bytes = "[S]\nno equals\n\n  \nK\n", .expectedK = kMissing, .name = "lines without ="},
        {.bytes = "[S]\nA=x\0y\nK=after nul\n"s, .expectedK = u"after nul", .name = "NUL inside"},
        {.bytes = "[S]\n" + std::string(1 << 20, 'x') + "\nK=3\n", .expectedK = u"3", .name = "1 MB line"},
        {.bytes = "[S]\nK=" + std::string(1 << 20, 'v') + "\n", .expectedK = nullptr, .name = "1 MB value"},
        {.bytes = "[" + std::string(1 << 20, 'S') + "\n", .expectedK = kMissing, .name = "1 MB unclosed header"},
        {.bytes = "\xFF\xFE[\0S\0]\0\n\0K\0=\0\x01\xD8"s, .expectedK = u"\uFFFD", .name = "UTF-16 lone surrogate"},
        {.bytes = "\xFF\xFE[\0S\0]\0\n\0K\0=\0"
                  "7\0X"s,
         .expectedK = u"7\uFFFD",
         .name = "UTF-16 odd length"},
        {.bytes = "\xFE\xFF", .expectedK = kMissing, .name = "mark only"},
        {.bytes = "\xEF\xBB\xBF", .expectedK = kMissing, .name = "UTF-8 mark only"},
        {.bytes = "]]]]\n[[[[\n====\n[]\n=\n", .expectedK = kMissing, .name = "punctuation only"},
        {.bytes = "\r\r\n\n\r", .expectedK = kMissing, .name = "line ends only"},
    };
    // Random bytes from a fixed seed, biased to the characters the parser cares about.
    std::mt19937 random(20240611);
    // The s suffix keeps the NUL at the end of the alphabet. The alphabet holds brackets, "=",
    // line ends, quotes, hex prefixes, and bytes that start marks or UTF-8 sequences.
    const std::string alphabet = "[]=\r\n\t SsKk\"'0x$\xFF\xFE\xEF\xBB\xBF\x80\xE4\xB9\0"s;
    // Odd rounds use fully random bytes; even rounds draw only from the alphabet.
    for (int n = 0; n < 60; ++n) {
        // Each file is under 4000 bytes.
        std::string bytes(random() % 4000, '\0');
        for (char& b : bytes)
            b = n % 2 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        cases.push_back({.bytes = bytes, .expectedK = nullptr, .name = "random " + std::to_string(n)});
    }

    for (const Case& c : cases) {
        writeBytes(file(), c.bytes);
        IniFile settings = ini();
        const std::u16string before = settings.readString(u"S", u"K", kMissing);
        if (c.expectedK) {
            EXPECT_EQ(before, c.expectedK) << c.name;
        }
        // The 2047-unit cap holds whatever the file holds.
        EXPECT_LE(before.size(), 2047u) << c.name;
        (void)settings.readInteger(u"S", u"K", kDefault);

        // Whatever the file held, a write must land where the read will find it.
        ASSERT_TRUE(settings.writeInteger(u"S", u"K", 4321).ok()) << c.name;
        // Asked for in lower case, so the write must land in a section and key that fold to the
        // ones asked for.
        EXPECT_EQ(settings.readInteger(u"s", u"k", kDefault), 4321) << c.name;
        ASSERT_TRUE(settings.writeString(u"\u00C9.txt", u"Labels0", u"5").ok()) << c.name;
        // The accented name is written upper-case and read lower-case with ".TXT".
        EXPECT_EQ(settings.readInteger(u"\u00E9.TXT", u"labels0", kDefault), 5) << c.name;
        // The second write must not have disturbed the first.
        EXPECT_EQ(settings.readInteger(u"S", u"K", kDefault), 4321) << c.name << ": the other write stays";
        ASSERT_TRUE(settings.deleteKey(u"S", u"K").ok()) << c.name;
        // After the delete, no other K in the section shows through.
        EXPECT_EQ(settings.readInteger(u"S", u"K", kDefault), kDefault) << c.name;
    }
}

// --- Batches ------------------------------------------------------------------

class IniFileBatch : public IniFileFixture {
protected:
    // The file that gets the same edits one at a time, beside the batch's file.
    fs::path oneByOneFile() const { return m_dir.path() / "one-by-one.ini"; }
};

// For random edit lists on each starting shape, apply must give the same bytes as the edits made
// one by one. It must replace the file at most once, and only when the one-by-one run wrote
// something.
TEST_F(IniFileBatch, GivesTheSameFileAsTheEditsOneByOne)
{
    // Files with the shapes the order rules care about.
    // clang-format off
    const std::vector<std::string> files = {
        "",                                                       // the first writes create the file
        "[S]\r\nK=1\r\n",
        "[S]\nK=1\n\n\n[T]\nA=2\n",                               // bare LFs, blank lines before the next section
        "[s]\r\nk=1\r\nK=2\r\n[S]\r\nK=3\r\n",                    // duplicate keys and sections, other case
        "; comment\r\n[T]\r\nA=x\r\nno equals\r\n[U]",            // no line end at the end
        "\xEF\xBB\xBF[S]\r\nK=\xE4\xB8\xAD\r\n",                  // UTF-8 mark
        "[\xD6\xD0.txt]\r\nLabels0=3\r\n",                         // CP936 book name
        utf16Bytes(u"[S]\r\nK=1\r\n[\u00C9.txt]\r\nLabels0=4\r\n", false),
    };
    // clang-format on
    const std::u16string sections[] = {u"S", u"s", u"T", u"New", u"\u00E9.TXT", u"\u4E2D.txt"};
    // Names that overlap by case, and ones that will not exist until a batch adds them.
    const std::u16string keys[] = {u"K", u"k", u"A", u"Labels0", u"SubLabels0", u"Fresh"};
    // Values including an empty one, one with an inner blank, and one with blanks at its ends.
    const std::u16string values[] = {u"1", u"2", u"", u"x y", u"\u4E2D", u"  padded  "};

    // A fixed seed, so a failure repeats.
    std::mt19937 random(20260611);
    const auto pick = [&random](const auto& list) { return list[random() % std::size(list)]; };
    for (size_t f = 0; f < files.size(); ++f) {
        for (int round = 0; round < 20; ++round) {
            std::vector<IniEdit> edits;
            // One to twelve edits a round.
            const size_t count = 1 + random() % 12;
            for (size_t i = 0; i < count; ++i) {
                // Four kinds of edit, drawn about equally.
                switch (random() % 4) {
                case 0: edits.push_back(IniEdit::removal(pick(sections), pick(keys))); break;
                case 1:
                    edits.push_back(IniEdit::integer(pick(sections), pick(keys), static_cast<int>(random() % 3)));
                    break;
                case 2: edits.push_back(IniEdit::boolean(pick(sections), pick(keys), random() % 2)); break;
                default: edits.push_back(IniEdit::string(pick(sections), pick(keys), pick(values))); break;
                }
            }
            // Both files start from the same bytes each round.
            writeBytes(file(), files[f]);
            writeBytes(oneByOneFile(), files[f]);
            IniFile single(fromPath(oneByOneFile()));
            for (const IniEdit& edit : edits) {
                // Non-delete edits go to writeString with edit.value, so integer and boolean edits
                // must carry the same text writeInteger and writeBool would write. The byte
                // comparison below depends on that.
                const Status status = edit.kind == IniEdit::Kind::Delete
                                          ? single.deleteKey(edit.section, edit.key)
                                          : single.writeString(edit.section, edit.key, edit.value);
                ASSERT_TRUE(status.ok());
            }
            IniFile batch = ini();
            ASSERT_TRUE(batch.apply(edits).ok());
            EXPECT_EQ(readBytes(file()), readBytes(oneByOneFile())) << "file " << f << ", round " << round;
            // storedWrites counts replacements of the file: a batch makes at most one.
            EXPECT_LE(batch.storedWrites(), 1u) << "one replacement at most";
            // The batch writes exactly when some one-by-one edit wrote.
            EXPECT_EQ(batch.storedWrites() == 0, single.storedWrites() == 0)
                << "file " << f << ", round " << round << ": a batch that changes nothing rewrites the file";
        }
    }
}

TEST_F(IniFileBatch, AnUnchangedFileIsNotReplaced)
{
    writeBytes(file(), "[S]\r\nK=1\r\nA=x\r\n");
    // The inode changes when the file is replaced by a rename, so an unchanged inode shows the
    // file was not replaced.
    const auto inode = [this] {
        struct stat info {};
        ::stat(file().c_str(), &info);
        return info.st_ino;
    };
    const ino_t before = inode();
    IniFile settings = ini();
    // Values equal to the stored ones (with names in another case) and removals of a missing key
    // and a missing section: nothing to write.
    const IniEdit unchanged[] = {IniEdit::integer(u"s", u"k", 1), IniEdit::string(u"S", u"A", u"x"),
                                 IniEdit::removal(u"S", u"Missing"), IniEdit::removal(u"Missing", u"K")};
    ASSERT_TRUE(settings.apply(unchanged).ok());
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(settings.storedWrites(), 0u);

    // A write undone later in the batch still replaces the file, as the
    // one-by-one writes would; the content comes back.
    const IniEdit undone[] = {IniEdit::integer(u"S", u"K", 2), IniEdit::integer(u"S", u"K", 1)};
    // The second edit restores the value, yet one replacement is still counted.
    ASSERT_TRUE(settings.apply(undone).ok());
    EXPECT_EQ(settings.storedWrites(), 1u);
    EXPECT_EQ(readBytes(file()), "[S]\r\nK=1\r\nA=x\r\n");
}

TEST_F(IniFileBatch, ARefusedBatchWritesNothing)
{
    writeBytes(file(), "[S]\r\nK=1\r\n");
    // The middle edit names a key holding "=", which would read back as another key.
    const IniEdit edits[] = {IniEdit::integer(u"S", u"K", 2), IniEdit::string(u"S", u"A=B", u"v"),
                             IniEdit::integer(u"S", u"L", 3)};
    const Status status = ini().apply(edits);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.message(), failureText()) << "a refused name carries no system reason";
    // Nothing is written, not even the edit that comes before the refused one.
    EXPECT_EQ(readBytes(file()), "[S]\r\nK=1\r\n") << "the edit before the refused one was written";
    EXPECT_EQ(entriesOf(m_dir.path()), std::vector<std::string>{"Wenlark.ini"});
}

// --- The kept text ------------------------------------------------------------

class IniFileKeptText : public IniFileFixture {
protected:
    fs::path other(const char* name) const { return m_dir.path() / name; }
    // Sets the path's access and change times to those of the given stat, so two files can look
    // alike by size and times.
    static void setTimes(const fs::path& path, const struct stat& from)
    {
        const timespec times[] = {from.st_atim, from.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    static struct stat statOf(const fs::path& path)
    {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info;
    }
};

// Each case changes the file behind an IniFile's back in a way size, times or inode alone may not
// reveal. The next read, a write, and a fresh reader must all see the change.
TEST_F(IniFileKeptText, EveryReadSeesAChangeMadeBehindItsBack)
{
    struct Case {
        const char* name;
        bool linked; // Wenlark.ini is a link to a.ini
        std::function<void()> change;
        const char16_t* expected;
    };
    // The same length as "[S]\r\nK=1\r\n", so the size cannot give the change away.
    const std::string changed = "[S]\r\nK=2\r\n"; // as long as the first
    // clang-format off
    const std::vector<Case> cases = {
        {.name = "rewritten in place, same size, other mtime", .linked = false, .change = [&] {
             const struct stat before = statOf(file());
             writeBytes(file(), changed);
             struct stat moved = before;
             moved.st_mtim.tv_sec -= 100;
             setTimes(file(), moved);
             // The in-place rewrite kept the inode, so only the modification time differs.
             ASSERT_EQ(statOf(file()).st_ino, before.st_ino);
         }, .expected = u"2"},
        {.name = "rewritten in place, same size, mtime put back", .linked = false, .change = [&] {
             const struct stat before = statOf(file());
             writeBytes(file(), changed);
             setTimes(file(), before); // only the ctime tells
         }, .expected = u"2"},
        {.name = "replaced by rename, same size and times", .linked = false, .change = [&] {
             const struct stat before = statOf(file());
             writeBytes(other("new.ini"), changed);
             setTimes(other("new.ini"), before);
             // A new inode with the same size and times.
             fs::rename(other("new.ini"), file());
         }, .expected = u"2"},
        {.name = "grown in place", .linked = false, .change = [&] {
             writeBytes(file(), "[S]\r\nK=33\r\n");
         }, .expected = u"33"},
        {.name = "deleted", .linked = false, .change = [&] { fs::remove(file()); }, .expected = kMissing},
        {.name = "link retargeted to a file of the same size and times", .linked = true, .change = [&] {
             writeBytes(other("b.ini"), changed);
             setTimes(other("b.ini"), statOf(other("a.ini")));
             fs::remove(file());
             // The link now points at b.ini, which has the same size and times as a.ini.
             fs::create_symlink("b.ini", file());
         }, .expected = u"2"},
        {.name = "linked file rewritten in place", .linked = true, .change = [&] {
             writeBytes(other("a.ini"), "[S]\r\nK=44\r\n");
         }, .expected = u"44"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The text kept inside the object comes either from a read or from the object's own write.
        for (const bool afterWrite : {false, true}) {
            std::error_code ignored;
            // Leftovers from the previous case are removed; errors such as a missing file are
            // ignored.
            fs::remove(file(), ignored);
            fs::remove(other("b.ini"), ignored);
            // When a write will follow, the file starts at K=0 and the write makes it 1, so both
            // branches read 1 before the change.
            writeBytes(c.linked ? other("a.ini") : file(), afterWrite ? "[S]\r\nK=0\r\n" : "[S]\r\nK=1\r\n");
            if (c.linked)
                fs::create_symlink("a.ini", file());
            IniFile settings = ini();
            if (afterWrite) {
                // The text kept is then the one written, not one read.
                ASSERT_TRUE(settings.writeInteger(u"S", u"K", 1).ok()) << c.name;
            }
            // This read puts the file's text into the object before the change.
            ASSERT_EQ(settings.readString(u"S", u"K", kMissing), u"1") << c.name << ", after write " << afterWrite;
            c.change();
            EXPECT_EQ(settings.readString(u"S", u"K", kMissing), c.expected)
                << c.name << ", after write " << afterWrite;
            // A write starts from the changed file, not from the kept text.
            ASSERT_TRUE(settings.writeInteger(u"T", u"L", 5).ok()) << c.name;
            EXPECT_EQ(settings.readString(u"S", u"K", kMissing), c.expected) << c.name << ": lost by the write";
            EXPECT_EQ(settings.readInteger(u"T", u"L", kDefault), 5) << c.name;
            // A new IniFile confirms what is on disk.
            EXPECT_EQ(IniFile(fromPath(file())).readString(u"S", u"K", kMissing), c.expected) << c.name;
        }
    }
}

// For files whose bytes change shape when written (a mark added, line ends changed, re-encoded),
// reads through the writing object must equal a new reader's, across names that exist and ones
// that do not.
TEST_F(IniFileKeptText, AWriteReadsBackAsAFreshReadWould)
{
    // Texts whose written form differs from what a read makes of it.
    // clang-format off
    const std::vector<std::string> files = {
        "",
        "[S]\nK=1\n",
        "\xEF\xBB\xBF\xEF\xBB\xBF[S]\r\nK=1\r\n",      // a second mark stays in the text
        "[S]\r\nA=x\0y\r\n"s,                          // NUL: the write adds a mark
        "[\xD6\xD0.txt]\r\nLabels0=3\r\n",             // CP936
        utf16Bytes(u"[S]\r\nK=1\r\n", false),
    };
    // clang-format on
    const std::u16string values[] = {u"1", u"\u4E2D", u"x y", u""};
    for (size_t f = 0; f < files.size(); ++f) {
        for (const std::u16string& value : values) {
            writeBytes(file(), files[f]);
            IniFile settings = ini();
            // Two writes, one adding a section and one setting a key in [S].
            ASSERT_TRUE(settings.writeString(u"\u4E2D.txt", u"Labels0", value).ok());
            ASSERT_TRUE(settings.writeString(u"S", u"K", value).ok());
            const IniFile fresh = ini();
            for (const char16_t* section : {u"S", u"\u4E2D.TXT", u"\u4E2D.txt", u"T"}) {
                for (const char16_t* key : {u"K", u"A", u"Labels0", u"labels0"}) {
                    // Sixteen section and key pairs, including case variants and a missing
                    // section.
                    EXPECT_EQ(settings.readString(section, key, kMissing), fresh.readString(section, key, kMissing))
                        << "file " << f << ", [" << toUtf8(section) << "] " << toUtf8(key);
                }
            }
            // The value written reads back when asked for in lower case.
            EXPECT_EQ(settings.readString(u"s", u"k", kMissing), value) << "file " << f;
        }
    }
}

// ini::SectionIndex, built once over a random text, must return for every asked pair what
// ini::findValue gives by walking the lines.
TEST(IniSectionIndex, FindsWhatTheLineScanFinds)
{
    // Names that fold to each other only under full case folding, ill-formed
    // ones, and blanks around them.
    const std::vector<std::string> names = {"S",
                                            "s",
                                            "SS",
                                            "\xC3\x9F",
                                            "\xE1\xBA\x9E",
                                            "K",
                                            "\xE2\x84\xAA",
                                            "\xC3\x89.txt",
                                            "\xC3\xA9.TXT",
                                            "\xE4\xB8\xAD",
                                            " S ",
                                            "",
                                            "\xFF",
                                            "a]b",
                                            "\xCE\x90"};
    // Asked names include case-folding pairs, the Kelvin sign, U+FFFD, a lone surrogate, a name
    // holding "]", blanks around a name and an empty name.
    const std::u16string asked[] = {u"S",      u"ss",         u"\u00DF",     u"\u1E9E", u"k",
                                    u"\u212A", u"\u00E9.txt", u"\u00C9.TXT", u"\u4E2D", u" s ",
                                    u"",       u"\uFFFD",     u"\xD800",     u"a]b",    u"\u03B9\u0308\u0301"};
    std::mt19937 random(20261215);
    // Returns a reference. When the list is a temporary vector, the reference is used within the
    // same expression.
    const auto pick = [&random](const auto& list) -> const auto&
    {
        return list[random() % std::size(list)];
    };
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // Zero to 39 lines. Each is a header with or without blanks, junk, or a key line (two
        // draws in five), ended by CR LF, LF or a lone CR.
        const int lines = static_cast<int>(random() % 40);
        for (int i = 0; i < lines; ++i) {
            switch (random() % 5) {
            case 0: text += "[" + pick(names) + "]"; break;
            case 1: text += " [ " + pick(names) + " ] "; break;
            case 2: text += "junk"; break;
            default: text += pick(names) + "=" + std::to_string(i); break;
            }
            text += pick(std::vector<std::string>{"\r\n", "\n", "\r"});
        }
        // The index is built once and then asked 15 × 15 times.
        const ini::SectionIndex index(text);
        for (const std::u16string& section : asked) {
            for (const std::u16string& key : asked) {
                const ini::NameMatcher s(section);
                const ini::NameMatcher k(key);
                // Each pair gets its own matchers, shared by both lookups.
                EXPECT_EQ(index.findValue(s, k), ini::findValue(text, s, k))
                    << "round " << round << ", [" << toUtf8(section) << "] " << toUtf8(key);
            }
        }
    }
}

// --- The names' cheap pre-check --------------------------------------------

struct MatchCase {
    // Raw bytes as the file holds them, which may be UTF-8 that is cut or broken.
    std::string candidate; // as the file holds it
    std::u16string asked;
    bool matches;
};

// NameMatcher compares the file's raw bytes with the name asked for. Full case folding applies,
// and a broken sequence reads as U+FFFD; digits, length and order must still match.
TEST(IniNameMatcher, BookNamesMatchWithoutRegardToCase)
{
    // clang-format off
    const MatchCase cases[] = {
        {"\xE7\xAC\xAC" "1\xE5\x8D\xB7 Ab.txt", u"\u7B2C1\u5377 aB.TXT", true},
        {"\xE7\xAC\xAC" "1\xE5\x8D\xB7 Ab.txt", u"\u7B2C2\u5377 aB.TXT", false},  // another volume
        {"\xE7\xAC\xAC" "12\xE5\x8D\xB7.txt",   u"\u7B2C1\u5377.txt", false},     // a digit more
        {"\xE7\xAC\xAC" "1\xE5\x8D\xB7.txt",    u"\u53771\u7B2C.txt", false},     // the same characters in another order
        {"\xE7\xAC\xAC" "1\xE5\x8D\xB7 STRASSE.txt", u"\u7B2C1\u5377 stra\u00DFe.txt", true}, // full folding
        {"\xE2\x84\xAA" "1\xE4\xB8\xAD",        u"k1\u4E2D", true},               // the Kelvin sign folds to k
        {"\xC3\x89" "\xE4\xB8\xAD.TXT",         u"\u00E9\u4E2D.txt", true},
        {"\xE4\xB8\x41",                        u"\uFFFDa", true},                // a cut sequence reads as U+FFFD
        {"\xE4\xB8\xAD\xE4\xB8",                u"\u4E2D\uFFFD", true},
        {"\xE4\xB8\xAD\xE4\xB8",                u"\u4E2D", false},
        {"\xF0\xE4\xB8\xAD",                    u"\uFFFD\u4E2D", true},           // a broken lead before a whole one
        {"\xEF\xBC\x91",                        u"1", false},                     // a full-width digit is not a digit
    };
    // clang-format on
    for (const MatchCase& c : cases) {
        // The matcher is built from the UTF-16 name asked for.
        const ini::NameMatcher matcher(c.asked);
        EXPECT_EQ(matcher.matches(c.candidate), c.matches) << c.candidate << " / " << toUtf8(c.asked);
    }
}

// The scan for section lines finds the lines a walk over every line finds,
// whatever ends the lines and wherever "[" stands.
TEST(IniBracketLines, FindWhatTheLineWalkFinds)
{
    // Pieces put "[" at the start of a line, after blanks, inside a value and mid-word, plus an
    // unclosed "[" and blank pieces.
    const std::string pieces[] = {"[S]", "  [T] ", "\t[", "K=[v]", "x[y]", "", " ", "[\xE4\xB8\xAD]", "["};
    // An empty end joins the next piece onto the same line, so "[" can land mid-line.
    const std::string ends[] = {"\r\n", "\n", "\r", ""};
    std::mt19937 random(20261216);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int lines = static_cast<int>(random() % 8);
        for (int i = 0; i < lines; ++i)
            text += pieces[random() % std::size(pieces)] + ends[random() % std::size(ends)];

        // The reference result: the start of every line whose trimmed content begins with "[",
        // found with LineCursor.
        std::vector<std::size_t> walked;
        // Starts true, so a text with no lines counts as ending blank.
        bool lastBlank = true;
        ini::LineCursor cursor(text);
        ini::Line line;
        while (cursor.next(line)) {
            const std::string_view content =
                ini::trimmed(std::string_view(text).substr(line.start, line.end - line.start));
            if (content.starts_with('['))
                walked.push_back(line.start);
            // Left holding whether the last line was blank.
            lastBlank = content.empty();
        }
        std::vector<std::size_t> scanned;
        // nextBracketLine finds the next such line from an offset, and the search goes on from
        // line.next.
        for (std::size_t from = 0; ini::nextBracketLine(text, from, line); from = line.next) {
            scanned.push_back(line.start);
            ini::Line same;
            // A LineCursor started at the found line's start must report the same end and next
            // offset.
            ini::LineCursor at(text, line.start);
            ASSERT_TRUE(at.next(same));
            EXPECT_EQ(line.end, same.end) << text;
            EXPECT_EQ(line.next, same.next) << text;
        }
        // Both scans must find the same line starts in the same order.
        EXPECT_EQ(scanned, walked) << text;
        // lastLineIsBlank must agree with the walk's answer for the final line.
        EXPECT_EQ(ini::lastLineIsBlank(text), lastBlank) << text;
    }
}

} // namespace
} // namespace wenlark
