/*
 * Checks that a LineIndex, given a book's raw bytes, yields the same lines as decodeBookBytes
 * does. Bytes go through add calls, then finish, and an IndexedLines reads each line's text back
 * from the file through a descriptor, using the index's offsets. Further tests cover an index cut
 * at a line start and joined to an index of the rest, a book opened at a page line and then
 * completed by BookWork, offset-to-line lookup, whole corpus books, and which stored starts
 * LineIndex::restore accepts.
 */
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/FileNames.h"
#include "base/Utf.h"
#include "document/Book.h"
#include "document/BookText.h"
#include "document/BookWork.h"
#include "document/Bookmarks.h"
#include "document/ChapterChoices.h"
#include "document/IndexedLines.h"
#include "document/LineIndex.h"
#include "document/ReadingState.h"

namespace wenlark {
namespace {

// One fixture: the file's raw bytes, the lines they must decode to, and an optional encoding to
// use instead of detection.
struct IndexRow {
    const char* what;
    std::string bytes;
    TextLines lines;
    std::optional<TextEncoding> choice; // none: decided as for any book
};

// Shared by both slicing tests. The rows cover each kind of line break, text ending at a NUL,
// byte-order marks, UTF-16 units and cut multi-byte characters.
std::vector<IndexRow> indexRows()
{
    using enum TextEncoding;
    return {
        {"LF", "ab\ncd\n", {u"ab", u"cd"}, {}},
        {"CR LF", "ab\r\ncd\r\n", {u"ab", u"cd"}, {}},
        {"a lone CR", "ab\rcd\r", {u"ab", u"cd"}, {}},
        {"CR CR LF is a break and an empty line", "a\r\r\nb", {u"a", u"", u"b"}, {}},
        {"LF CR is two breaks", "a\n\rb", {u"a", u"", u"b"}, {}},
        {"no final line break", "ab\ncd", {u"ab", u"cd"}, {}},
        {"only breaks", "\n\r\n\r", {u"", u"", u""}, {}},
        {"empty text", "", {}, {}},
        {"the text ends at a NUL", std::string("ab\ncd\0ef\ngh", 11), {u"ab", u"cd"}, {}},
        {"a NUL right after a break", std::string("ab\r\n\0cd", 7), {u"ab"}, {}},
        {"a NUL after a lone CR", std::string("ab\r\0cd", 6), {u"ab"}, {}},
        {"a NUL first", std::string("\0ab", 3), {}, {}},
        {"CP936", "\xD2\xBB\r\n\xB6\xFE", {u"一", u"二"}, Cp936},
        {"a CP936 lead byte cut by a break", "\x81\nab", {u"\uFFFD", u"ab"}, Cp936},
        {"UTF-8 with a mark", "\xEF\xBB\xBF\xE4\xB8\x80\r\nb", {u"一", u"b"}, {}},
        {"UTF-16 LE with a mark",
         std::string("\xFF\xFE\x00\x4E\r\x00\n\x00"
                     "b\x00",
                     10),
         {u"一", u"b"},
         {}},
        {"UTF-16 BE with a mark",
         std::string("\xFE\xFF\x4E\x00\x00\r\x00"
                     "b",
                     8),
         {u"一", u"b"},
         {}},
        // 上 is U+4E0A: one of its bytes is an LF byte, which is no break in UTF-16.
        {"UTF-16 LE: a unit holding an LF byte",
         std::string("\x0A\x4E\x0D\x4E\n\x00\x0A\x4E", 8),
         {u"上不", u"上"},
         Utf16LittleEndianUnmarked},
        {"UTF-16 BE: a unit holding an LF byte",
         std::string("\x4E\x0A\x00\r\x00\n\x4E\x0A", 8),
         {u"上", u"上"},
         Utf16BigEndianUnmarked},
        {"UTF-16 CR at the end", std::string("a\x00\r\x00", 4), {u"a"}, Utf16LittleEndianUnmarked},
        {"a NUL in UTF-16 ends the text",
         std::string("a\x00\n\x00\x00\x00"
                     "b\x00",
                     8),
         {u"a"},
         Utf16LittleEndianUnmarked},
        {"odd-length UTF-16",
         std::string("a\x00\n\x00"
                     "b",
                     5),
         {u"a", u"\uFFFD"},
         Utf16LittleEndianUnmarked},
    };
}

// Copies the lines into a TextLines so they can be compared with a fixture's expected lines.
TextLines linesOf(const BookLines& lines)
{
    return TextLines(lines.begin(), lines.end());
}

// Every fixture read through the index, with the index taking the file in
// slices of every small size (a CR LF and a UTF-16 unit cut at each place),
// gives the lines the decoded book has.
TEST(LineIndex, FixturesGiveTheDecodedLinesInAnySlices)
{
    test::TempDir dir;
    const auto path = dir.path() / "book.txt";
    for (const IndexRow& row : indexRows()) {
        SCOPED_TRACE(row.what);
        test::writeBytes(path, row.bytes);
        // The fixture is first checked against the plain decoder, so a wrong expectation fails
        // here and not as an index fault.
        EXPECT_EQ(decodeBookBytes(row.bytes, row.choice).lines, row.lines) << "the fixture itself";

        BookRead read;
        ASSERT_TRUE(readBookLines(fromPath(path), read, row.choice, 0).ok());
        if (!row.bytes.empty()) {
            // Any non-empty file read this way must come back index-backed. The empty file is only
            // checked for its lines.
            ASSERT_TRUE(read.lines.indexed());
        }
        EXPECT_EQ(linesOf(read.lines), row.lines);

        const TextEncoding encoding = decodeBookBytes(row.bytes, row.choice).encoding;
        // Byte length of the encoding's mark. Indexing begins after it, so for a UTF-8 row with a
        // mark the first line starts at byte 3.
        const std::size_t mark = markOf(encoding).size();
        for (std::size_t slice = 1; slice <= 7; ++slice) {
            SCOPED_TRACE("slices of " + std::to_string(slice));
            auto index = std::make_shared<LineIndex>(encoding, mark);
            // With slice 1, a CR LF pair reaches add in two calls. With slice 3, a UTF-16 unit is
            // split across calls. Feeding stops once the index reports ended(), as after a NUL.
            for (std::size_t at = mark; at < row.bytes.size() && !index->ended(); at += slice)
                index->add(std::string_view(row.bytes).substr(at, slice));
            // finish is needed so that a last line with no break after it is still counted.
            index->finish();
            // IndexedLines reads the text from the file, so the file written above must hold
            // exactly the fixture's bytes.
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            IndexedLines lines(index, fd);
            ASSERT_EQ(lines.size(), row.lines.size());
            for (std::size_t line = 0; line < lines.size(); ++line)
                EXPECT_EQ(lines.line(line), row.lines[line]) << "line " << line;
        }
    }
}

// An index stopped after any number of line starts, with its rest indexed
// from the cut on and joined to it, reads every fixture as one made at once:
// the lines known before the join read the same, and so do all after it.
TEST(LineIndex, AnIndexStoppedShortAndJoinedToItsRestGivesTheDecodedLines)
{
    test::TempDir dir;
    const auto path = dir.path() / "book.txt";
    // Counts runs that really left a rest to join. The final check needs more than 20 of them.
    int cuts = 0;
    for (const IndexRow& row : indexRows()) {
        SCOPED_TRACE(row.what);
        test::writeBytes(path, row.bytes);
        const TextEncoding encoding = decodeBookBytes(row.bytes, row.choice).encoding;
        const std::size_t mark = markOf(encoding).size();
        for (std::size_t slice = 1; slice <= 3; ++slice) {
            // wanted is the number of line starts to find before stopping. It runs up to one past
            // the line count, so the last line's start is tried as a cut too.
            for (std::size_t wanted = 2; wanted <= row.lines.size() + 1; ++wanted) {
                SCOPED_TRACE("slices of " + std::to_string(slice) + ", " + std::to_string(wanted) + " starts");
                auto head = std::make_shared<LineIndex>(encoding, mark);
                std::optional<std::uint64_t> cut;
                for (std::size_t at = mark; at < row.bytes.size() && !head->ended(); at += slice) {
                    // This check runs before each add, so the head has seen at least `wanted`
                    // starts. finishAtLastStart gives the byte offset where the rest must begin.
                    if (head->startsFound() >= wanted) {
                        cut = head->finishAtLastStart();
                        break;
                    }
                    head->add(std::string_view(row.bytes).substr(at, slice));
                }
                if (!cut)
                    continue; // the text ended first: nothing left for a rest
                ++cuts;
                // A slice may hold more breaks than were wanted: it is taken whole.
                ASSERT_GE(head->lineCount(), wanted - 1);
                ASSERT_LE(head->lineCount(), row.lines.size());
                const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(fd, 0);
                // Before the join, only the head's own lines are readable, and they must already
                // match.
                IndexedLines lines(head, fd);
                for (std::size_t line = 0; line < lines.size(); ++line)
                    EXPECT_EQ(lines.line(line), row.lines[line]) << "known line " << line;

                // The rest uses the same encoding and starts at the cut offset. That offset lies
                // past any mark, so no mark is skipped again.
                LineIndex rest(encoding, *cut);
                for (std::size_t at = *cut; at < row.bytes.size() && !rest.ended(); at += slice)
                    rest.add(std::string_view(row.bytes).substr(at, slice));
                rest.finish();
                // The joined index is swapped into the same IndexedLines. Lines read before the
                // swap and all lines after it must then agree with the fixture.
                lines.takeIndex(std::make_shared<const LineIndex>(LineIndex::joined(*head, rest)));
                ASSERT_EQ(lines.size(), row.lines.size());
                for (std::size_t line = 0; line < lines.size(); ++line)
                    EXPECT_EQ(lines.line(line), row.lines[line]) << "line " << line;
            }
        }
    }
    EXPECT_GT(cuts, 20) << "the table has rows with lines left after a cut";
}

// A book opened at a page line indexes a little past it and leaves the rest;
// the background work makes it whole, and only a whole index is kept for the next open.
TEST(LineIndex, ABookOpenedAtALineIsIndexedPastItAndMadeWholeBehind)
{
    test::TempDir dir;
    const auto path = dir.path() / "book.txt";
    // Folder for kept indexes under the temp dir. Each case removes it first, so no open finds an
    // index kept by an earlier case.
    const std::u16string folder = fromPath(dir.path()) + u"/.wenlark-index/";
    // Three times kLinesPastPageLine. A page line at 0 or at total / 3 leaves lines past pageLine
    // + kLinesPastPageLine, while total - kLinesPastPageLine leaves none.
    const std::size_t total = 3 * kLinesPastPageLine;
    std::string bytes;
    TextLines expected;
    for (std::size_t line = 0; line < total; ++line) {
        // Every seventh line is plain ASCII and the others end in a multi-byte UTF-8 sequence.
        // Breaks rotate by line % 3: CR LF, LF, then a lone CR.
        const std::string text = "line " + std::to_string(line) + (line % 7 == 0 ? "" : " \xE4\xB8\x80");
        bytes += text + (line % 3 == 0 ? "\r\n" : line % 3 == 1 ? "\n" : "\r");
        expected.push_back(decodeBookBytes(text, TextEncoding::Utf8).lines.front());
    }
    test::writeBytes(path, bytes);

    struct Case {
        const char* what;
        std::size_t pageLine;
        bool stopsShort;
    };
    // stopsShort tells whether the open is expected to leave a rest, shown by facts().restFrom
    // being set.
    for (const Case c : {Case{"the first line", 0, true}, Case{"a line in the middle", total / 3, true},
                         Case{"too near the end to stop", total - kLinesPastPageLine, false},
                         Case{"a line past the end", total * 2, false}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(toPath(folder));
        BookRead read;
        ASSERT_TRUE(readBookLines(fromPath(path), read, std::nullopt, 0, folder, c.pageLine).ok());
        ASSERT_TRUE(read.lines.indexed());
        IndexedLines& lines = *read.lines.indexed();
        EXPECT_EQ(lines.facts().restFrom.has_value(), c.stopsShort);
        if (c.stopsShort) {
            // A short index holds at least the page line plus kLinesPastPageLine lines past it,
            // and still fewer than total.
            EXPECT_GE(lines.size(), c.pageLine + kLinesPastPageLine + 1);
            EXPECT_LT(lines.size(), total);
        } else {
            EXPECT_EQ(lines.size(), total);
        }
        for (std::size_t line = c.pageLine > 10 ? c.pageLine - 10 : 0; line < lines.size(); ++line)
            ASSERT_EQ(lines.line(line), expected[line]) << "line " << line;

        BookWork work;
        std::promise<BookWorkResults> delivered;
        bool first = true;
        // The delivery carrying chapterLabels is the final one and goes to the test thread through
        // the promise. Any other delivery is the early whole index and may come only once.
        work.start(fromPath(path), lines, static_cast<int>(lines.size()), [&](BookWorkResults results) {
            if (results.chapterLabels)
                delivered.set_value(std::move(results));
            else
                EXPECT_TRUE(std::exchange(first, false)) << "the whole index comes early once";
        });
        // Null when the open already indexed the whole book.
        const std::shared_ptr<const LineIndex> whole = work.waitForWholeIndex();
        EXPECT_EQ(whole != nullptr, c.stopsShort);
        const BookWorkResults results = delivered.get_future().get();
        work.stop();
        // The final results carry the same whole-index pointer that waitForWholeIndex returned.
        EXPECT_EQ(results.wholeIndex, whole);
        if (whole) {
            ReadingState state;
            state.FilePath = fromPath(path);
            state.Lines = BookLines(read.lines.indexed());
            state.LineCount = static_cast<int>(state.Lines.size());
            // The first take fills state up to all total lines. A second take of the same index is
            // refused.
            EXPECT_TRUE(takeWholeIndex(state, whole));
            EXPECT_FALSE(takeWholeIndex(state, whole)) << "whole already";
            EXPECT_EQ(state.LineCount, static_cast<int>(total));
        }
        // In the short cases too, read.lines must now hold all total lines: the index taken
        // through state shows in read.lines as well.
        EXPECT_EQ(read.lines, expected);

        BookRead again;
        // Reopening with the same folder and page line must find the whole index that the work
        // kept.
        ASSERT_TRUE(readBookLines(fromPath(path), again, std::nullopt, 0, folder, c.pageLine).ok());
        EXPECT_FALSE(again.lines.indexed()->facts().restFrom) << "the kept index is whole";
        EXPECT_EQ(again.lines.size(), total);
    }
}

TEST(LineIndex, FindsTheLineOfAnOffset)
{
    LineIndex index(TextEncoding::Cp936, 0);
    index.add("ab\r\ncd\n\nef");
    index.finish();
    ASSERT_EQ(index.lineCount(), 4u);
    struct Case {
        std::uint64_t offset;
        std::size_t line;
    };
    for (const Case c : {Case{0, 0}, Case{3, 0}, Case{4, 1}, Case{6, 1}, Case{7, 2}, Case{8, 3}, Case{9, 3}})
        EXPECT_EQ(index.lineAt(c.offset), c.line) << "offset " << c.offset;
}

// The books a reader has: every one read through its index has today's lines
// and gives the same automatic chapter labels and the same chapter list.
TEST(LineIndex, CorpusBooksReadThroughTheIndexAsWhenDecoded)
{
    // The corpus folder comes from the build. The test is skipped when it is absent.
    const std::filesystem::path corpus = WENLARK_CORPUS_DIR;
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    std::vector<std::filesystem::path> books;
    for (const auto& folder : {corpus, corpus / "chapters"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".txt")
                books.push_back(entry.path());
        }
    }
    ASSERT_GE(books.size(), 2u);
    // Sorted so that books run in a stable order.
    std::sort(books.begin(), books.end());
    int labelledBooks = 0;
    int listedBooks = 0;
    for (const auto& book : books) {
        SCOPED_TRACE(book.string());
        BookText decoded;
        ASSERT_TRUE(readBookFile(fromPath(book), decoded).ok());
        BookRead indexed;
        ASSERT_TRUE(readBookLines(fromPath(book), indexed, std::nullopt, 0).ok());
        ASSERT_TRUE(indexed.lines.indexed());
        EXPECT_EQ(indexed.encoding, decoded.encoding);
        ASSERT_EQ(indexed.lines.size(), decoded.lines.size());
        std::size_t differing = 0;
        for (std::size_t line = 0; line < decoded.lines.size(); ++line) {
            // Every differing line is counted, but only the first few are reported, so one broken
            // book cannot flood the output.
            if (indexed.lines[line] != decoded.lines[line] && ++differing <= 3)
                ADD_FAILURE() << "line " << line;
        }
        // Backwards too, so that lines come back after their blocks were let go.
        for (std::size_t line = decoded.lines.size(); line-- > 0;) {
            if (indexed.lines[line] != decoded.lines[line] && ++differing <= 6)
                ADD_FAILURE() << "line " << line << ", read backwards";
        }
        EXPECT_EQ(differing, 0u);

        // The chapter list read through the index, line by line, is the list of the decoded book.
        const ChapterList listed = findChapters(decoded.lines, {});
        const ChapterList listedThroughIndex = findChapters(indexed.lines, {});
        EXPECT_EQ(listedThroughIndex.entries, listed.entries);
        EXPECT_EQ(listedThroughIndex.gaps, listed.gaps);
        EXPECT_EQ(listedThroughIndex.headings, listed.headings);
        // Counts books whose list has more than two entries, so the final check proves that real
        // chapter lists were compared.
        listedBooks += listed.entries.size() > 2 ? 1 : 0;

        ReadingState held;
        // The decoded lines are moved into held. After this, only held.Lines is used.
        held.Lines = std::move(decoded.lines);
        held.LineCount = static_cast<int>(held.Lines.size());
        findChapterLabels(held);
        labelledBooks += held.SubLabels.size() > 1 ? 1 : 0;
        // The labels of the index-backed book come from the background work.
        BookWorkResults found;
        // Runs the background work directly on the index, without threads. Its labels must equal
        // those findChapterLabels gives for the decoded text.
        ASSERT_TRUE(runBookWork(fromPath(book), indexed.lines.indexed()->index(), held.LineCount, {}, found));
        EXPECT_EQ(found.chapterLabels, std::optional(held.SubLabels));
    }
    EXPECT_GT(labelledBooks, 0) << "the labels compared were more than the table of none";
    EXPECT_GT(listedBooks, 0) << "the lists compared held chapters";
}

// A stored index is taken only when its starts rise line by line, each read
// with the 4 GB steps its wraps give; past 4 GB a smaller low part is a later start.
TEST(LineIndex, AStoredIndexIsTakenOnlyWhenItsStartsRise)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> starts;
        std::vector<std::size_t> wraps;
        bool taken;
        std::uint64_t lastStart;
    };
    // 2^32. Each wrap adds this to the 32-bit stored low parts.
    constexpr std::uint64_t k4G = std::uint64_t{1} << 32;
    const Case cases[] = {
        {"rising below 4 GB", {0, 10, 20}, {}, true, 20},
        {"falling below 4 GB", {0, 20, 10}, {}, false, 0},
        {"a repeated start", {0, 10, 10}, {}, false, 0},
        {"smaller low part after a wrap", {0, 20, 10}, {2}, true, k4G + 10},
        {"falling after a wrap", {0, 20, 10}, {1}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineStarts starts;
        for (const std::uint32_t start : c.starts)
            starts.push_back(start);
        const std::optional<LineIndex> index =
            LineIndex::restore(TextEncoding::Utf8, 0, 2 * k4G, std::move(starts), c.wraps);
        ASSERT_EQ(index.has_value(), c.taken);
        if (index) {
            // The last start is the full 64-bit offset, wrap steps included.
            EXPECT_EQ(index->lineStart(c.starts.size() - 1), c.lastStart);
        }
    }
}

} // namespace
} // namespace wenlark
