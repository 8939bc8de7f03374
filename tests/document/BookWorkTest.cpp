#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ChineseText.h"
#include "TestSupport.h"
#include "base/BookEncoding.h"
#include "base/Utf.h"
#include "document/Book.h"
#include "document/BookText.h"
#include "document/BookWork.h"
#include "document/IndexCache.h"
#include "document/IndexedLines.h"

namespace wenlark {
namespace {

// The work's last delivery, the one with the labels.
BookWorkResults finishedWork(const std::u16string& path, const IndexedLines& lines)
{
    BookWork work;
    std::promise<BookWorkResults> finished;
    work.start(path, lines, static_cast<int>(lines.size()), [&finished](BookWorkResults results) {
        if (results.chapterLabels)
            finished.set_value(std::move(results));
    });
    BookWorkResults results = finished.get_future().get();
    work.stop();
    return results;
}

// A book past the size decided on its start alone: its first bytes are ASCII
// and the rest is in another encoding, or UTF-8 first and GBK after. The
// background work checks the decision against the whole text; where the whole
// decides otherwise, the open book is read again in that encoding (its lines
// stay, their text is the whole text's), and the next open takes it at once.
TEST(BookWork, TheWholeTextConfirmsOrOverturnsTheEncodingOfItsStart)
{
    const std::string ascii = "It was a dark and stormy night; the rain fell in torrents.\r\n";
    const std::u16string chinese = u"\u3000\u3000甄士隐梦幻识通灵，贾雨村风尘怀闺秀。\r\n";
    const auto repeated = [](const std::string& line, std::size_t bytes) {
        std::string text;
        while (text.size() < bytes)
            text += line;
        return text;
    };
    const std::size_t startBytes = kBookDecisionWindow + (std::size_t{1} << 20);
    const std::size_t restBytes = kWholeBookDecisionLimit - kBookDecisionWindow + (std::size_t{1} << 20);
    struct Row {
        const char* what;
        std::string start;
        std::string rest;
        TextEncoding fromStart;
        TextEncoding whole;
    };
    const Row rows[] = {
        {"ASCII, then UTF-8", repeated(ascii, startBytes), repeated(toUtf8(chinese), restBytes), TextEncoding::Cp936,
         TextEncoding::Utf8},
        {"ASCII, then GBK", repeated(ascii, startBytes), repeated(test::encodeIn("windows-936", chinese), restBytes),
         TextEncoding::Cp936, TextEncoding::Cp936},
        {"UTF-8, then GBK", repeated(toUtf8(chinese), startBytes),
         repeated(test::encodeIn("windows-936", chinese), restBytes), TextEncoding::Utf8, TextEncoding::Cp936},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::TempDir dir;
        const std::u16string path = fromPath(dir.path() / "big.txt");
        const std::u16string folder = fromPath(dir.path()) + u"/.wenlark-index/";
        const std::string bytes = row.start + row.rest;
        ASSERT_GT(bytes.size(), kWholeBookDecisionLimit);
        test::writeBytes(toPath(path), bytes);
        ASSERT_EQ(decideBookEncoding(bytes).encoding, row.whole) << "the fixture itself";

        BookRead read;
        ASSERT_TRUE(readBookLines(path, read, std::nullopt, kIndexedBookFromBytes, folder).ok());
        ASSERT_TRUE(read.lines.indexed());
        EXPECT_EQ(read.encoding, row.fromStart);
        const BookWorkResults results = finishedWork(path, *read.lines.indexed());

        ReadingState state;
        state.FilePath = path;
        state.Encoding = read.encoding;
        state.Lines = BookLines(read.lines.indexed());
        state.LineCount = static_cast<int>(state.Lines.size());
        state.PageLine = state.LineCount - 1;
        state.PageChar = 40; // past the end of the last line as UTF-8 reads it
        EXPECT_EQ(takeWholeIndex(state, results.wholeIndex), row.fromStart != row.whole);
        EXPECT_EQ(state.Encoding, row.whole);
        const BookText decoded = decodeBookBytes(bytes);
        EXPECT_EQ(state.LineCount, static_cast<int>(decoded.lines.size()));
        EXPECT_EQ(state.Lines.back(), decoded.lines.back()) << "the last line reads as the whole text decides";
        if (row.fromStart != row.whole) {
            EXPECT_LE(static_cast<std::size_t>(state.PageChar), state.Lines.back().size());
        }

        BookRead again;
        ASSERT_TRUE(readBookLines(path, again, std::nullopt, kIndexedBookFromBytes, folder).ok());
        EXPECT_EQ(again.encoding, row.whole) << "the kept entry holds the whole text's encoding";
        EXPECT_FALSE(again.lines.indexed()->facts().encodingFromStart);
    }
}

// The index is kept before the whole text has confirmed the encoding its start
// decided, marked so: a book closed meanwhile reopens at once from it, and its
// next open has the encoding checked again.
TEST(BookWork, AnEntryKeptBeforeTheEncodingCheckIsCheckedOnTheNextOpen)
{
    const std::string start(kBookDecisionWindow + (std::size_t{1} << 20), 'a');
    std::string rest;
    while (rest.size() < kWholeBookDecisionLimit - kBookDecisionWindow + (std::size_t{1} << 20))
        rest += toUtf8(u"\r\n　　甄士隐梦幻识通灵，贾雨村风尘怀闺秀。");
    test::TempDir dir;
    const std::u16string path = fromPath(dir.path() / "big.txt");
    const std::u16string folder = fromPath(dir.path()) + u"/.wenlark-index/";
    test::writeBytes(toPath(path), start + rest);
    BookRead first;
    ASSERT_TRUE(readBookLines(path, first, std::nullopt, kIndexedBookFromBytes, folder, 0).ok());
    ASSERT_TRUE(first.lines.indexed()->facts().encodingFromStart);
    ASSERT_EQ(first.encoding, TextEncoding::Cp936) << "decided on the ASCII start";
    // The work, stopped after its first entry: the whole index, before the check ends.
    const std::filesystem::path entry = toPath(cacheEntryPath(folder, path));
    BookWork work;
    work.start(path, *first.lines.indexed(), static_cast<int>(first.lines.size()), [](BookWorkResults) {});
    while (!std::filesystem::exists(entry))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    work.stop();

    BookRead again;
    ASSERT_TRUE(readBookLines(path, again, std::nullopt, kIndexedBookFromBytes, folder).ok());
    ASSERT_TRUE(again.lines.indexed());
    EXPECT_FALSE(again.lines.indexed()->facts().restFrom) << "opened from the entry";
    ASSERT_TRUE(again.lines.indexed()->facts().encodingFromStart) << "the check is still owed";
    const BookWorkResults results = finishedWork(path, *again.lines.indexed());
    ASSERT_TRUE(results.wholeIndex);
    EXPECT_EQ(results.wholeIndex->encoding(), TextEncoding::Utf8);

    BookRead third;
    ASSERT_TRUE(readBookLines(path, third, std::nullopt, kIndexedBookFromBytes, folder).ok());
    EXPECT_EQ(third.encoding, TextEncoding::Utf8);
    EXPECT_FALSE(third.lines.indexed()->facts().encodingFromStart);
}

// The index and the encoding are kept as soon as they are known, before the
// heading scan: a book closed before the scan ends still reopens from its
// entry. The first entry seen while the work runs has no labels yet.
TEST(BookWork, TheIndexIsKeptBeforeTheHeadingScanEnds)
{
    test::TempDir dir;
    const std::u16string path = fromPath(dir.path() / "big.txt");
    const std::u16string folder = fromPath(dir.path()) + u"/.wenlark-index/";
    const std::string line = toUtf8(u"\u3000\u3000他走进院子，抬头看见满天的星斗，心里想着明天的事情。\r\n");
    std::string bytes;
    for (int n = 0; bytes.size() < (std::size_t{8} << 20); ++n)
        bytes += (n % 400 == 0 ? toUtf8(u"第") + std::to_string(n / 400 + 1) + toUtf8(u"章\r\n") : line);
    test::writeBytes(toPath(path), bytes);
    BookRead read;
    ASSERT_TRUE(readBookLines(path, read, std::nullopt, 0, folder, 0).ok());
    const IndexedLines& lines = *read.lines.indexed();
    ASSERT_TRUE(lines.facts().restFrom);
    const std::filesystem::path entry = toPath(cacheEntryPath(folder, path));

    BookWork work;
    std::atomic<bool> finished = false;
    work.start(path, lines, static_cast<int>(lines.size()), [&finished](BookWorkResults results) {
        if (results.chapterLabels)
            finished = true;
    });
    while (!std::filesystem::exists(entry) && !finished)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const std::optional<CachedBook> first = loadCachedBook(folder, *lines.facts().key);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->index->lineCount(), decodeBookBytes(bytes).lines.size());
    EXPECT_FALSE(first->chapterLabels) << "kept before the scan";
    work.stop();
}

} // namespace
} // namespace wenlark
