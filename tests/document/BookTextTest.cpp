/*
 * Checks how book bytes become lines and an encoding, first in memory with decodeBookBytes and
 * then from a file with readBookFile. The file reads use many chunk sizes and, with a split-from
 * size of one byte, two halves. The same decodeRows table feeds both the in-memory and the file
 * tests, so the streaming reader must give exactly what whole decoding gives. Other encodings are
 * compared against the named converter, and copyEncodingOf must agree with the read. The
 * read-ahead tests check that a book read early is used only while its path, encoding choice and
 * bytes still match, and that only small regular files are read ahead.
 */
#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

#include <random>

#include <sys/stat.h>

#include "ChineseText.h"
#include "TestSupport.h"
#include "base/Utf.h"
#include "document/BookText.h"
#include "document/ImportCopy.h"

namespace wenlark {
namespace {

using Lines = std::vector<std::u16string>;

// One input and the lines and encoding it must give; the bytes are a std::string so embedded NULs
// survive.
struct DecodeRow {
    const char* what;
    std::string bytes;
    Lines lines;
    TextEncoding encoding;
};

// Each row isolates one rule. CR LF is one break, but LF then CR is two, so "A\n\rB" gives A, an
// empty line, B. A final break adds no line, so "A\n" is just A, while "\r\n" alone is one empty
// line and "" is none. A NUL ends the text. Invalid or cut-off bytes become U+FFFD.
std::vector<DecodeRow> decodeRows()
{
    using enum TextEncoding;
    // Literals holding a NUL pass their length, or the string would stop at the NUL. "\x81" "0" is
    // split so the hex escape does not take the 0 as a further digit.
    return {
        {"CR LF splits", "A\r\nB\r\n", {u"A", u"B"}, Cp936},
        {"two LFs leave an empty line", "A\n\nB", {u"A", u"", u"B"}, Cp936},
        {"a lone CR splits", "A\rB", {u"A", u"B"}, Cp936},
        {"LF CR is two breaks", "A\n\rB", {u"A", u"", u"B"}, Cp936},
        {"a final break adds no line", "A\n", {u"A"}, Cp936},
        {"only a break is one empty line", "\r\n", {u""}, Cp936},
        {"empty text has no line", "", {}, Cp936},
        {"the text ends at a NUL", std::string("AB\r\nC\0D\r\nE", 10), {u"AB", u"C"}, Cp936},
        {"a NUL right after a break", std::string("A\r\n\0B", 5), {u"A"}, Cp936},
        {"CP936 without a mark", "\xD2\xBB\xB6\xFE\r\n", {u"一二"}, Cp936},
        {"invalid CP936 bytes become U+FFFD",
         "\x81"
         "0",
         {u"\uFFFD0"},
         Cp936},
        {"a cut-off CP936 lead at the end", "a\x81", {u"a\uFFFD"}, Cp936},
        {"UTF-8 with a mark", "\xEF\xBB\xBF\xE4\xB8\x80\r\nb", {u"一", u"b"}, Utf8WithMark},
        {"only the UTF-8 mark", "\xEF\xBB\xBF", {}, Utf8WithMark},
        {"valid UTF-8 without a mark", "\xE4\xB8\x80\xE4\xBA\x8C", {u"一二"}, Utf8},
        {"plain ASCII stays CP936", "abc\r\n", {u"abc"}, Cp936},
        {"UTF-8 broken late falls back to CP936", "\xE4\xB8\x80\xFF", {u"涓\u20AC\uF8F5"}, Cp936},
        {"UTF-8 before a NUL, garbage after it", std::string("\xE4\xB8\x80\0\xFF", 5), {u"一"}, Utf8},
        {"UTF-16 LE with a mark",
         std::string("\xFF\xFE\x00\x4E\x0D\x00\x0A\x00"
                     "b\x00",
                     10),
         {u"一", u"b"},
         Utf16LittleEndian},
        {"UTF-16 BE with a mark",
         std::string("\xFE\xFF\x4E\x00\x00\x0A\x00"
                     "b",
                     8),
         {u"一", u"b"},
         Utf16BigEndian},
        {"odd-length UTF-16 ends in U+FFFD",
         std::string("\xFF\xFE"
                     "a\x00"
                     "b",
                     5),
         {u"a\uFFFD"},
         Utf16LittleEndian},
        {"a lone surrogate in UTF-16",
         std::string("\xFF\xFE\x00\xD8"
                     "a\x00",
                     6),
         {u"\uFFFDa"},
         Utf16LittleEndian},
        {"a NUL in UTF-16 ends the text",
         std::string("\xFF\xFE"
                     "a\x00\x00\x00"
                     "b\x00",
                     8),
         {u"a"},
         Utf16LittleEndian},
    };
}

TEST(BookText, DecodesAndSplitsInMemory)
{
    for (const DecodeRow& row : decodeRows()) {
        SCOPED_TRACE(row.what);
        // Decoding the whole buffer at once is the reference the chunked file reads are held to.
        const BookText book = decodeBookBytes(row.bytes);
        EXPECT_EQ(book.lines, row.lines);
        EXPECT_EQ(book.encoding, row.encoding);
    }
}

// Reading a file in small chunks cuts CR LF pairs, multi-byte characters and
// the UTF-8 probe at every possible place; the result must not change.
TEST(BookText, FileReadingInAnyChunkSizeMatchesWholeDecoding)
{
    test::TempDir dir;
    const auto path = dir.path() / "book.txt";
    for (const DecodeRow& row : decodeRows()) {
        test::writeBytes(path, row.bytes);
        // Chunks of 4 to 7 bytes put a chunk end at every offset of these short rows, including
        // inside the three-byte mark and between CR and LF; 1024 reads each row in one chunk.
        for (size_t chunk : {4u, 5u, 6u, 7u, 1024u}) {
            // Split from one byte on, every book that can be is decoded in two halves.
            for (size_t splitFrom : {SIZE_MAX, size_t{1}}) {
                SCOPED_TRACE(std::string(row.what) + ", chunk " + std::to_string(chunk) +
                             (splitFrom == 1 ? ", in halves" : ""));
                BookText book;
                // With splitFrom at SIZE_MAX no book qualifies for halves; with 1 every book that
                // can be split is.
                ASSERT_TRUE(readBookFile(fromPath(path), book, chunk, splitFrom).ok());
                EXPECT_EQ(book.lines, row.lines);
                EXPECT_EQ(book.encoding, row.encoding);
            }
        }
    }
}

// The lines of a text whose breaks are LF alone.
Lines linesOf(std::u16string_view text)
{
    Lines lines;
    // Splits at each LF, keeping any CR. The loop stops once start reaches the end, so a trailing
    // LF adds no empty line. For "a\nb\n", end 1 gives "a" and start 2; end 3 gives "b" and start
    // 4 equals the size.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(u'\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A book in GB18030, Big5 or UTF-16 without a mark reads as the converter
// that made it reads it back, in one pass and in halves, and its import copy
// is written in the same encoding.
TEST(BookText, BooksInOtherEncodingsReadAsTheirConverterReadsThem)
{
    using enum TextEncoding;
    const std::u16string simplified = test::novelText(test::kSimplified, 60000);
    const std::u16string traditional = test::novelText(test::kTraditional, 60000);
    // The Big5 row is expected to report Big5Hkscs, the same as the HKSCS row.
    const struct {
        const char* what;
        std::string bytes;
        const char* converter;
        TextEncoding encoding;
    } books[] = {
        {"GB18030 with four-byte characters",
         test::encodeIn("gb18030", test::novelText(test::kSimplified, 60000, test::kFourByteCharacters)), "gb18030",
         Gb18030},
        {"Big5", test::encodeIn("Big5", traditional), "Big5", Big5Hkscs},
        {"Big5-HKSCS",
         test::encodeIn("ibm-1375", test::novelText(test::kTraditional, 60000, test::kHongKongCharacters)), "ibm-1375",
         Big5Hkscs},
        {"UTF-16LE", test::utf16Bytes(simplified, false), "UTF-16LE", Utf16LittleEndianUnmarked},
        {"UTF-16BE", test::utf16Bytes(simplified, true), "UTF-16BE", Utf16BigEndianUnmarked},
    };
    test::TempDir dir;
    const auto path = dir.path() / "book.txt";
    for (const auto& book : books) {
        test::writeBytes(path, book.bytes);
        // The expected lines come from the converter that made the bytes, not from the code under
        // test.
        const Lines expected = linesOf(decodeWith(book.converter, book.bytes));
        for (const std::size_t splitFrom : {SIZE_MAX, std::size_t{1}}) {
            SCOPED_TRACE(std::string(book.what) + (splitFrom == 1 ? ", in halves" : ""));
            BookText read;
            ASSERT_TRUE(readBookFile(fromPath(path), read, 4096, splitFrom).ok());
            EXPECT_EQ(read.encoding, book.encoding);
            EXPECT_TRUE(read.lines == expected);
        }
        // The import copy's encoding is taken from the file on its own and must match what reading
        // decided.
        EXPECT_EQ(copyEncodingOf(path), book.encoding);
    }
}

TEST(BookText, LongMixedTextSurvivesChunking)
{
    // Line breaks of every kind between Chinese text, so breaks and characters straddle chunk ends.
    std::mt19937 random(7);
    std::string bytes;
    Lines expected;
    std::u16string line;
    const char* breaks[] = {"\r\n", "\n", "\r"};
    // A fixed seed makes the text the same each run. Each of 3000 steps adds, with a chance of one
    // in five, a break of a random kind, and otherwise one three-byte 一.
    for (int i = 0; i < 3000; ++i) {
        if (random() % 5 == 0) {
            std::string lineBreak = breaks[random() % 3];
            if (lineBreak == "\n" && !bytes.empty() && bytes.back() == '\r')
                lineBreak = "\r\n"; // a CR then an LF would be one break
            bytes += lineBreak;
            expected.push_back(line);
            line.clear();
        } else {
            bytes += "\xE4\xB8\x80"; // 一 in UTF-8
            line += u'一';
        }
    }
    expected.push_back(line);
    test::TempDir dir;
    const auto path = dir.path() / "long.txt";
    test::writeBytes(path, bytes);
    // 4 and 333 are not multiples of three, so chunk ends fall inside characters and between a CR
    // and its LF.
    for (size_t chunk : {4u, 333u, 4096u}) {
        for (size_t splitFrom : {SIZE_MAX, size_t{1}}) {
            BookText book;
            ASSERT_TRUE(readBookFile(fromPath(path), book, chunk, splitFrom).ok());
            // Only 一 in UTF-8 and ASCII breaks, with no mark, so the result must be Utf8.
            EXPECT_EQ(book.encoding, TextEncoding::Utf8);
            EXPECT_EQ(book.lines, expected) << "chunk " << chunk << ", split from " << splitFrom;
        }
    }
}

// Reading in halves must give the encoding and lines of one whole decode, whether the split point
// lands in CP936 text, before a trailing break or around a NUL.
TEST(BookText, HalvesDecodedAtOnceGiveTheTextOfOnePass)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // 5000 single-byte characters per run place the middle of each case inside a known stretch.
    const std::string half(5000, 'a');
    const std::string gbk = "\xD6\xD0\xCE\xC4"; // 中文 in CP936
    const Case cases[] = {
        // The halves meet just after an LF past the middle.
        {"CP936 lines", gbk + half + "\r\n" + gbk + half + "\r\n" + gbk + "\r\nlast"},
        {"ends with a break", half + "\n" + half + "\n"},
        // A NUL ends the text: in the first half the second half is dropped.
        {"NUL in the first half", half.substr(0, 100) + '\0' + half + "\n" + half + "\nafter"},
        {"NUL in the second half", half + "\n" + half + "\n" + half + '\0' + "gone\n"},
        // No LF from the middle on: read in one pass.
        {"only CRs after the middle", half + "\n" + half + "\r" + half + "\r" + half},
        {"one long line", half + half},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + half + "\n\xE4\xB8\x80" + half + "\n\xE4\xB8\x80"},
    };
    test::TempDir dir;
    const auto path = dir.path() / "halves.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeBytes(path, c.bytes);
        BookText halves;
        // Chunks of 64 and a split-from size of one byte send every case through the halves
        // reader.
        ASSERT_TRUE(readBookFile(fromPath(path), halves, 64, 1).ok());
        const BookText whole = decodeBookBytes(c.bytes);
        EXPECT_EQ(halves.encoding, whole.encoding);
        EXPECT_EQ(halves.lines, whole.lines);
        // fileBytes counts the whole file, including anything after a NUL that ended the text.
        EXPECT_EQ(halves.fileBytes, c.bytes.size());
    }
}

TEST(BookText, MissingFileIsAnOpenError)
{
    test::TempDir dir;
    const std::u16string path = fromPath(dir.path() / "gone.txt");
    BookText book;
    const Status status = readBookFile(path, book);
    ASSERT_FALSE(status.ok());
    // The message is the quoted path followed by the system's error text.
    EXPECT_EQ(status.message(), u"Cannot open file \"" + path + u"\". No such file or directory");
}

// A book read ahead on another thread is taken only for the path and the
// encoding choice it was read for, while the file holds the same bytes, and
// then gives what reading the book now gives.
TEST(BookReadAhead, IsTakenOnlyWhileItStillFits)
{
    const std::string gbk = "\xB5\xDA\xD2\xBB\xBB\xD8\r\n\xCC\xEC\xCF\xC2\r\n"; // 第一回 / 天下 in CP936
    struct Case {
        const char* what;
        std::optional<TextEncoding> choiceAhead;
        std::optional<TextEncoding> choiceNow;
        const char* otherPath;   // the book opened instead, or nullptr
        const char* rewrittenAs; // the file's bytes by the time of the opening, or nullptr
        bool taken;
    };
    // Each case changes one thing from "unchanged". The same-size rewrite must still be refused,
    // so comparing sizes alone would not pass it.
    const Case cases[] = {
        {"unchanged", std::nullopt, std::nullopt, nullptr, nullptr, true},
        {"unchanged, a chosen encoding", TextEncoding::Big5Hkscs, TextEncoding::Big5Hkscs, nullptr, nullptr, true},
        {"another choice now", std::nullopt, TextEncoding::Big5Hkscs, nullptr, nullptr, false},
        {"another book", std::nullopt, std::nullopt, "other.txt", nullptr, false},
        {"rewritten, same size", std::nullopt, std::nullopt, nullptr,
         "\xB5\xDA\xB6\xFE\xBB\xD8\r\n\xCC\xEC\xCF\xC2\r\n", false},
        {"grown", std::nullopt, std::nullopt, nullptr, "\xB5\xDA\xD2\xBB\xBB\xD8\r\n\xCC\xEC\xCF\xC2\r\nA", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::u16string path = fromPath(dir.path() / "book.txt");
        test::writeBytes(dir.path() / "book.txt", gbk);
        test::writeBytes(dir.path() / "other.txt", gbk);
        // The read-ahead runs here on the test thread. The rewrite that follows stands for a
        // change between the read-ahead and the open.
        BookReadAhead ahead = readBookAhead(path, c.choiceAhead);
        ASSERT_TRUE(ahead.read);
        if (c.rewrittenAs)
            test::writeBytes(dir.path() / "book.txt", c.rewrittenAs);
        const std::u16string opened = c.otherPath ? fromPath(dir.path() / c.otherPath) : path;
        BookRead expected;
        // Expected is read from disk after any rewrite, so a taken read-ahead must match what
        // reading gives now.
        ASSERT_TRUE(readBookLines(opened, expected, c.choiceNow).ok());

        BookRead book;
        EXPECT_EQ(takeBookReadAhead(ahead, opened, c.choiceNow, book), c.taken);
        // Taking clears read whether or not it matched, so one read-ahead serves at most one open.
        EXPECT_FALSE(ahead.read); // used up either way
        if (c.taken) {
            EXPECT_TRUE(book.lines == expected.lines);
            EXPECT_EQ(book.encoding, expected.encoding);
            EXPECT_EQ(book.step, expected.step);
            EXPECT_EQ(book.fileBytes, expected.fileBytes);
        }
    }
}

// A file one byte over kBookReadAheadBytes, a FIFO, a folder and a missing path all leave read
// false and bytes empty. Opening a FIFO for reading would wait for a writer.
TEST(BookReadAhead, ReadsNothingButSmallRegularFiles)
{
    test::TempDir dir;
    const auto big = dir.path() / "big.txt";
    test::writeBytes(big, std::string(kBookReadAheadBytes + 1, 'a'));
    const auto fifo = dir.path() / "fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& path : {big, fifo, dir.path(), dir.path() / "missing.txt"}) {
        SCOPED_TRACE(path.string());
        const BookReadAhead ahead = readBookAhead(fromPath(path), std::nullopt);
        EXPECT_FALSE(ahead.read);
        EXPECT_TRUE(ahead.bytes.empty());
    }
}

} // namespace
} // namespace wenlark
