/*
 * Tests searchBookFile and SearchJob. Book bytes are written to a temporary file and searched
 * slice by slice. Hits arrive in batches at a callback and are compared by line number and by up
 * to twenty characters of context on each side. The parameterised cases cover UTF-8, UTF-16 in
 * both byte orders, CP936, GB18030 and Big5-HKSCS, all three line breaks, text ending at a NUL,
 * and bytes that spell the word across a character edge. Generated and randomly damaged books are
 * checked against the lines that decodeBookBytes produces from the same bytes. Separate tests
 * cover the context limit, stopping, a missing file and the threaded job.
 */
#include "document/BookSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <future>

#include "TestSupport.h"
#include "base/Codepage.h"
#include "base/Converter.h"
#include "base/Utf.h"
#include "document/BookText.h"

namespace wenlark {
namespace {

// Writes the byte-order mark, then each unit in the chosen order. For example, 宝 (U+5B9D) becomes
// 9D 5B when little and 5B 9D when big. Callers drop the mark with substr(2) to get unmarked text.
std::string utf16Bytes(std::u16string_view text, bool little)
{
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t c : text) {
        const char low = static_cast<char>(c & 0xFF);
        const char high = static_cast<char>(c >> 8);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

// Holds the hits gathered from every batch, in order of delivery, together with the summary the
// search returns.
struct Found {
    std::vector<SearchHit> hits;
    SearchSummary summary;
};

// Each call gets its own temporary directory, which lives until the call returns. The default
// slice of 1 << 20 (1,048,576) bytes holds every book here in a single slice. A nullopt encoding
// lets the search decide the encoding the same way opening a book does. The empty {} is a stop
// token that never asks the search to stop.
Found searchBytes(const std::string& bytes, std::u16string_view word, std::size_t sliceBytes = 1 << 20,
                  std::optional<TextEncoding> encoding = std::nullopt)
{
    test::TempDir dir;
    const auto path = dir.path() / "book.txt";
    test::writeBytes(path, bytes);
    SearchOptions options;
    options.sliceBytes = sliceBytes;
    options.encoding = encoding;
    Found found;
    // The callback may run several times, so each batch is moved onto the end of found.hits rather
    // than replacing it.
    found.summary = searchBookFile(fromPath(path), word, options, {}, [&found](std::vector<SearchHit>&& hits) {
        std::move(hits.begin(), hits.end(), std::back_inserter(found.hits));
    });
    return found;
}

struct ExpectedHit {
    int line;
    std::u16string before;
    std::u16string after;
};

// One row per named book. hits lists the expected hits in file order, and the match text of each
// hit is expected to equal word.
struct SearchCase {
    const char* name;
    std::string bytes;
    std::u16string word;
    std::vector<ExpectedHit> hits;
    std::optional<TextEncoding> encoding = std::nullopt; // else decided as opening decides
};

// Makes gtest print only the case name for a failing parameter, instead of its raw bytes.
void PrintTo(const SearchCase& c, std::ostream* out)
{
    *out << c.name;
}

class SearchCases : public ::testing::TestWithParam<SearchCase> {};

// Every case is searched in slices of many sizes: a hit, a CR LF or a character
// cut by a slice's edge must make no difference.
TEST_P(SearchCases, FindsTheHitsOnTheirLinesWithTheirContext)
{
    const SearchCase& c = GetParam();
    // 16 and 17 differ by one, so an edge that falls at an even offset in one run falls at an odd
    // offset in the other. A 5-byte slice is shorter than a two-character UTF-8 word (6 bytes), so
    // the word itself must be carried across slices.
    for (std::size_t slice : {std::size_t{1} << 20, std::size_t{16}, std::size_t{17}, std::size_t{5}}) {
        SCOPED_TRACE(slice);
        const Found found = searchBytes(c.bytes, c.word, slice, c.encoding);
        ASSERT_TRUE(found.summary.status.ok());
        // The summary's count and the delivered list are checked separately, because a search can
        // count hits it does not deliver.
        EXPECT_EQ(found.summary.hits, c.hits.size());
        ASSERT_EQ(found.hits.size(), c.hits.size());
        for (std::size_t i = 0; i < c.hits.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(found.hits[i].line, c.hits[i].line);
            EXPECT_EQ(toUtf8(found.hits[i].before), toUtf8(c.hits[i].before));
            EXPECT_EQ(toUtf8(found.hits[i].match), toUtf8(c.word));
            EXPECT_EQ(toUtf8(found.hits[i].after), toUtf8(c.hits[i].after));
        }
    }
}

// Concatenates text the given number of times. Zero or a negative count gives an empty string.
std::u16string repeated(std::u16string_view text, int times)
{
    std::u16string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

const std::string kGbkLine = cp936::encode(u"挠瘛玉"); // C4 D3 F1 A1 D3 F1: the first D3 F1 straddles two characters

// Opens an encoder for the converter that names the encoding and encodes text with it, for cases
// whose bytes CP936 alone cannot produce.
std::string encoded(TextEncoding encoding, std::u16string_view text)
{
    ConverterPtr encoder = openEncoder(converterNameOf(encoding));
    return encodeWith(encoder.get(), text);
}

// GB18030: ť is 81 30 95 32 and ꐃ is 82 36 81 30, so the two hold 95 32 82 36,
// which is 𠀀, across their edge.
const std::string kGb18030Straddle = encoded(TextEncoding::Gb18030, u"ťꐃ");
// Big5-HKSCS: 奶 is A5 A4 and 一 is A4 40, so the two hold A4 A4, which is 中.
const std::string kBig5Straddle = encoded(TextEncoding::Big5Hkscs, u"奶一");

// The lambda names each instance after its name field. EndOfFileWithoutBreak shows that a last
// line with no break is still searched. TextEndsAtNul uses an explicit length so the NUL stays in
// the bytes, and nothing after it is reported. Both Utf16 cases mix break styles to check that
// line counting works in two-byte units. The encoding field is set only where automatic detection
// would not choose that encoding.
INSTANTIATE_TEST_SUITE_P(
    Books, SearchCases,
    ::testing::Values(
        SearchCase{"Utf8Lf", "第一行\n宝玉来了\n又见宝玉", u"宝玉", {{1, u"", u"来了"}, {2, u"又见", u""}}},
        SearchCase{"Absent", "第一行\n宝玉来了\n", u"黛玉", {}},
        SearchCase{"CrLfAndLoneCr", "a\r\nb\rc\n\r\n宝玉\r\r", u"宝玉", {{4, u"", u""}}},
        SearchCase{"CrJustBeforeTheHit", "abc\rxy\r宝玉", u"宝玉", {{2, u"", u""}}},
        SearchCase{"EndOfFileWithoutBreak",
                   "宝玉宝玉\nxyz宝玉",
                   u"宝玉",
                   {{0, u"", u"宝玉"}, {0, u"宝玉", u""}, {1, u"xyz", u""}}},
        SearchCase{"TextEndsAtNul", std::string("宝玉\n宝玉\0宝玉\n", 17), u"宝玉", {{0, u"", u""}, {1, u"", u""}}},
        SearchCase{"ContextStopsAtTwentyCharacters",
                   "0123456789abcdefghijKLM宝玉0123456789abcdefghijKLM\n宝玉",
                   u"宝玉",
                   {{0, u"3456789abcdefghijKLM", u"0123456789abcdefghij"}, {1, u"", u""}}},
        SearchCase{"AsciiWord", "a needle, a Needle\r\nneedle", u"needle", {{0, u"a ", u", a Needle"}, {1, u"", u""}}},
        SearchCase{
            "GbkTrailByteFormsAFalseHit", kGbkLine + "\r\n" + kGbkLine, u"玉", {{0, u"挠瘛", u""}, {1, u"挠瘛", u""}}},
        SearchCase{"GbkBoundaryTrackedAcrossALongLine",
                   cp936::encode(u"甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己") +
                       kGbkLine,
                   u"玉",
                   {{0, u"壬癸甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己挠瘛", u""}}},
        // 1,600 bytes of two-byte characters before the hit, no line break or ASCII among them.
        SearchCase{"GbkContextFarIntoALongLine",
                   "x\n" + cp936::encode(repeated(u"甲乙", 400)) + kGbkLine,
                   u"玉",
                   {{1, repeated(u"甲乙", 9) + u"挠瘛", u""}}},
        SearchCase{"GbkLines",
                   cp936::encode(u"第一回\r\n宝玉初见\r\n又见宝玉。"),
                   u"宝玉",
                   {{1, u"", u"初见"}, {2, u"又见", u"。"}}},
        SearchCase{"Utf16LittleEndian",
                   utf16Bytes(u"第一行\r\n宝玉\n又见宝玉", true),
                   u"宝玉",
                   {{1, u"", u""}, {2, u"又见", u""}}},
        SearchCase{"Utf16BigEndian",
                   utf16Bytes(u"第一行\r宝玉\n又见宝玉", false),
                   u"宝玉",
                   {{1, u"", u""}, {2, u"又见", u""}}},
        // U+9D00 '[' is 00 9D 5B 00: 9D 5B, which is 宝 (U+5B9D), on an odd offset.
        SearchCase{"Utf16OddOffsetIsNoHit", utf16Bytes(u"\u9D00[宝", true), u"宝", {{0, u"\u9D00[", u""}}},
        SearchCase{"Utf16TextEndsAtNul",
                   utf16Bytes(std::u16string(u"宝\n宝\0宝", 5), true),
                   u"宝",
                   {{0, u"", u""}, {1, u"", u""}}},
        SearchCase{"Utf8WithMark", "\xEF\xBB\xBF宝玉\n宝玉", u"宝玉", {{0, u"", u""}, {1, u"", u""}}},
        SearchCase{"HitsDoNotOverlap", "宝宝宝", u"宝宝", {{0, u"", u"宝"}}},
        SearchCase{"Gb18030FourBytesAcrossACharacterEdge",
                   kGb18030Straddle + "\n" + encoded(TextEncoding::Gb18030, u"又见𠀀ť"),
                   u"𠀀",
                   {{1, u"又见", u"ť"}},
                   TextEncoding::Gb18030},
        SearchCase{"Gb18030TwoBytesAcrossACharacterEdge",
                   kGbkLine + "\r\n" + encoded(TextEncoding::Gb18030, u"𠀀玉"),
                   u"玉",
                   {{0, u"挠瘛", u""}, {1, u"𠀀", u""}},
                   TextEncoding::Gb18030},
        SearchCase{"Big5HkscsAcrossACharacterEdge",
                   kBig5Straddle + "\n" + encoded(TextEncoding::Big5Hkscs, u"中一中"),
                   u"中",
                   {{1, u"", u"一中"}, {1, u"中一", u""}},
                   TextEncoding::Big5Hkscs},
        // Without a choice, four-byte sequences that GBK lacks decide GB18030.
        SearchCase{
            "Gb18030Decided", kGb18030Straddle + encoded(TextEncoding::Gb18030, u"𠀀"), u"ꐃ", {{0, u"ť", u"𠀀"}}},
        SearchCase{"Big5HkscsCannotSpellTheWord",
                   encoded(TextEncoding::Big5Hkscs, u"中一?"),
                   u"中宝",
                   {},
                   TextEncoding::Big5Hkscs}),
    [](const auto& info) { return std::string(info.param.name); });

// The hits agree with the lines the reader decodes: every occurrence in a
// decoded line, on that line, in every encoding and with every line break.
TEST(BookSearch, HitsMatchTheDecodedLinesOfAGeneratedBook)
{
    std::u16string text;
    const std::u16string breaks[] = {u"\n", u"\r\n", u"\r"};
    for (int i = 0; i < 400; ++i) {
        text += u"第";
        text += fromUtf8(std::to_string(i));
        text += u"回 挠瘛玉，宝玉说";
        if (i % 7 == 0)
            text += u"宝玉宝玉";
        text += breaks[i % 3];
    }
    const std::u16string word = u"宝玉";
    struct Encoded {
        const char* name;
        std::string bytes;
    };
    const Encoded books[] = {{"cp936", cp936::encode(text)},
                             {"utf8", toUtf8(text)},
                             {"utf16le", utf16Bytes(text, true)},
                             {"utf16be", utf16Bytes(text, false)},
                             // Without a mark the file is decided as opening it decides.
                             {"utf16le without a mark", utf16Bytes(text, true).substr(2)},
                             {"utf16be without a mark", utf16Bytes(text, false).substr(2)}};
    for (const Encoded& book : books) {
        SCOPED_TRACE(book.name);
        // The expected line list comes from the decoded lines. The find steps on by the word's
        // length, so overlapping occurrences are not counted, matching HitsDoNotOverlap.
        const BookText decoded = decodeBookBytes(book.bytes);
        std::vector<int> expected;
        for (std::size_t line = 0; line < decoded.lines.size(); ++line)
            for (std::size_t at = decoded.lines[line].find(word); at != std::u16string::npos;
                 at = decoded.lines[line].find(word, at + word.size()))
                expected.push_back(static_cast<int>(line));
        // More than 400 shows that the extra hits on lines divisible by seven were found at all,
        // not just one per line.
        ASSERT_GT(expected.size(), 400u);
        for (std::size_t slice : {std::size_t{1} << 20, std::size_t{4096}, std::size_t{33}}) {
            const Found found = searchBytes(book.bytes, word, slice);
            std::vector<int> lines;
            for (const SearchHit& hit : found.hits)
                lines.push_back(hit.line);
            EXPECT_EQ(lines, expected) << slice;
            // The search must also report the same encoding the reader chose, including for the
            // unmarked UTF-16 books.
            EXPECT_EQ(found.summary.encoding, decoded.encoding);
        }
    }
}

// The book holds a '?', so a word whose unencodable character was replaced by a substitute would
// match it. A word holding a line break cannot lie on one line. The empty word must give nothing
// rather than a hit at every position.
TEST(BookSearch, AWordTheBookCannotHoldFindsNothing)
{
    const std::string gbk = cp936::encode(u"宝玉?\n");
    EXPECT_EQ(searchBytes(gbk, u"宝\U0001F600").hits.size(), 0u); // CP936 cannot spell it; no '?' hit
    EXPECT_EQ(searchBytes(gbk, u"宝\n玉").hits.size(), 0u);
    EXPECT_EQ(searchBytes(gbk, u"").hits.size(), 0u);
}

TEST(BookSearch, AMissingFileFailsWithTheOpenMessage)
{
    test::TempDir dir;
    const Found found = [&] {
        Found f;
        // There is no file to read, so the callback discards everything and only the summary is
        // checked.
        f.summary = searchBookFile(fromPath(dir.path() / "none.txt"), u"宝", {}, {}, [](std::vector<SearchHit>&&) {});
        return f;
    }();
    EXPECT_FALSE(found.summary.status.ok());
    EXPECT_EQ(found.summary.status.systemError(), ENOENT);
    EXPECT_NE(toUtf8(found.summary.status.message()).find("none.txt"), std::string::npos);
}

// Each line is 9 bytes (x, six bytes of 宝玉, y, LF), so 50 lines make 450 bytes. Only the first ten
// hits get context. Hit 10 onward keeps its line number but has empty before and after.
TEST(BookSearch, ContextIsLeftOutPastTheLimitButEveryHitIsCounted)
{
    std::string bytes;
    for (int i = 0; i < 50; ++i)
        bytes += "x宝玉y\n";
    test::TempDir dir;
    test::writeBytes(dir.path() / "b.txt", bytes);
    SearchOptions options;
    options.contextHits = 10;
    std::vector<SearchHit> hits;
    const SearchSummary summary =
        searchBookFile(fromPath(dir.path() / "b.txt"), u"宝玉", options, {},
                       [&hits](std::vector<SearchHit>&& h) { hits.insert(hits.end(), h.begin(), h.end()); });
    EXPECT_EQ(summary.hits, 50u);
    ASSERT_EQ(hits.size(), 50u);
    EXPECT_EQ(toUtf8(hits[9].before), "x");
    EXPECT_TRUE(hits[10].before.empty() && hits[10].after.empty());
    EXPECT_EQ(hits[49].line, 49);
    EXPECT_EQ(summary.bytesSearched, bytes.size());
}

// 1000 lines of 7 bytes each, in 64-byte slices, give many batches. The first batch requests a
// stop, so the summary must report stopped and fewer than all hits must arrive.
TEST(BookSearch, AStoppedSearchEndsEarly)
{
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += "宝玉\n";
    test::TempDir dir;
    test::writeBytes(dir.path() / "b.txt", bytes);
    SearchOptions options;
    options.sliceBytes = 64;
    std::stop_source source;
    std::size_t delivered = 0;
    const SearchSummary summary = searchBookFile(fromPath(dir.path() / "b.txt"), u"宝玉", options, source.get_token(),
                                                 [&](std::vector<SearchHit>&& h) {
                                                     delivered += h.size();
                                                     source.request_stop();
                                                 });
    EXPECT_TRUE(summary.stopped);
    EXPECT_GT(delivered, 0u);
    EXPECT_LT(delivered, 1000u);
}

// The completion callback fulfils the promise, so get() waits until the job has finished. The hit
// counter is atomic because the hit callback runs on the job's thread. The job's scope closes
// before the count is read.
TEST(BookSearch, AJobRunsOnItsOwnThreadAndReportsTheEnd)
{
    test::TempDir dir;
    test::writeBytes(dir.path() / "b.txt", "宝玉\n宝玉\n");
    std::promise<SearchSummary> done;
    std::atomic<int> hits{0};
    {
        SearchJob job(
            fromPath(dir.path() / "b.txt"), u"宝玉", {}, [&hits](std::vector<SearchHit>&& h) { hits += h.size(); },
            [&done](const SearchSummary& s) { done.set_value(s); });
        EXPECT_EQ(done.get_future().get().hits, 2u);
    }
    EXPECT_EQ(hits.load(), 2);
}

} // namespace
} // namespace wenlark

namespace wenlark {
namespace {

// Damaged multi-byte text: lead bytes before bytes that cannot follow them,
// lone trail bytes, digits that start GB18030's four-byte sequences, CR and
// LF among them. The hits agree with what the reader decodes from the same
// bytes, line for line.
TEST(BookSearch, HitsInDamagedMultiByteTextMatchTheDecodedLines)
{
    const unsigned char alphabet[] = {0x81, 0xB1, 0xA6, 0xD3, 0xF1, 0x30, 0x7F, 0x0A, 0x0D, 0x41,
                                      0xFF, 0x80, 0x40, 0x35, 0x95, 0x82, 0xA4, 0xA5, 0xA1};
    // choice is passed both to the decoder and to the search. encoding is what decoding must
    // report for that choice.
    struct Book {
        std::optional<TextEncoding> choice;
        TextEncoding encoding;
    };
    // CP936 with no choice: the leading 你 decides it.
    for (const Book book : {Book{std::nullopt, TextEncoding::Cp936}, Book{TextEncoding::Gb18030, TextEncoding::Gb18030},
                            Book{TextEncoding::Big5Hkscs, TextEncoding::Big5Hkscs}}) {
        SCOPED_TRACE(converterNameOf(book.encoding));
        // A fixed seed makes every round repeatable. next() takes one unsigned 32-bit congruential
        // step, which wraps modulo 2^32, and returns the upper 16 bits.
        std::uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return seed >> 16;
        };
        for (int round = 0; round < 200; ++round) {
            std::string bytes = "\xC4\xE3";
            // Every other round mostly bytes from 0x81 to 0xFE, in long runs, with the others among them.
            const bool runs = round % 2 != 0;
            for (int i = 0; i < 400; ++i)
                bytes += static_cast<char>(runs && next() % 16 != 0 ? 0x81 + next() % 0x7E
                                                                    : alphabet[next() % sizeof alphabet]);
            const BookText decoded = decodeBookBytes(bytes, book.choice);
            // The check is stopped if the reader's detection drifted, since the comparison below
            // assumes the same encoding.
            ASSERT_EQ(decoded.encoding, book.encoding);
            test::TempDir dir;
            const std::u16string path = fromPath(dir.path() / "book.txt");
            test::writeBytes(dir.path() / "book.txt", bytes);
            SearchOptions options;
            options.sliceBytes = 64;
            options.encoding = book.choice;
            // The same 64-byte slices are used for every word, including one outside the Basic
            // Multilingual Plane. The search must match the decoded lines exactly, with no extra
            // hits and none missing.
            for (const std::u16string word : {u"玉", u"宝玉", u"A", u"中", u"\U00020000", u"\u34A8"}) {
                std::vector<int> expected;
                for (std::size_t line = 0; line < decoded.lines.size(); ++line)
                    for (auto at = decoded.lines[line].find(word); at != std::u16string::npos;
                         at = decoded.lines[line].find(word, at + word.size()))
                        expected.push_back(static_cast<int>(line));
                std::vector<int> lines;
                searchBookFile(path, word, options, {}, [&lines](std::vector<SearchHit>&& hits) {
                    for (const SearchHit& hit : hits)
                        lines.push_back(hit.line);
                });
                // The round and the word are printed so that a failing random book can be
                // identified.
                ASSERT_EQ(lines, expected) << round << " " << toUtf8(word);
            }
        }
    }
}

} // namespace
} // namespace wenlark
