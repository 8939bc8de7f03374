#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Utf.h"
#include "document/BookText.h"
#include "document/IndexCache.h"
#include "document/IndexedLines.h"

namespace wenlark {
namespace {

// A book with line breaks of every kind, read through its index.
const std::string kBook = "first\r\nsecond\nthird\rfourth\r\n\r\nlast";
const TextLines kLines{u"first", u"second", u"third", u"fourth", u"", u"last"};

struct CacheFixture {
    test::TempDir dir;
    std::u16string folder = fromPath(dir.path()) + u"/.wenlark-index/";
    std::filesystem::path book = dir.path() / "book.txt";

    BookRead read(std::optional<TextEncoding> choice = std::nullopt)
    {
        BookRead result;
        EXPECT_TRUE(readBookLines(fromPath(book), result, choice, 0, folder).ok());
        EXPECT_TRUE(result.lines.indexed());
        return result;
    }
    // Stores what the background work would after the first open.
    void store(const BookRead& first, const std::vector<int>& labels)
    {
        const IndexedLines& lines = *first.lines.indexed();
        ASSERT_TRUE(lines.facts().key);
        ASSERT_TRUE(storeCachedBook(folder, *lines.facts().key, *lines.index(), lines.facts().step, labels).ok());
    }
};

std::filesystem::path entry(const CacheFixture& f)
{
    return toPath(cacheEntryPath(f.folder, fromPath(f.book)));
}

TEST(IndexCache, TheNextOpenTakesTheStoredIndexAndLabels)
{
    CacheFixture f;
    test::writeBytes(f.book, kBook);
    const BookRead first = f.read();
    EXPECT_FALSE(first.lines.indexed()->facts().chapterLabels) << "nothing stored yet";
    f.store(first, {0, 3});

    const BookRead second = f.read();
    EXPECT_EQ(second.lines, kLines);
    EXPECT_EQ(second.encoding, first.encoding);
    ASSERT_TRUE(second.lines.indexed()->facts().chapterLabels);
    EXPECT_EQ(*second.lines.indexed()->facts().chapterLabels, (std::vector<int>{0, 3}));
}

// Two books of one name in two folders each keep their own entry: opening
// one does not cost the other its stored index and labels.
TEST(IndexCache, SameNamedBooksInTwoFoldersKeepAnEntryEach)
{
    CacheFixture f;
    const std::filesystem::path other = f.dir.path() / "other" / "book.txt";
    std::filesystem::create_directories(other.parent_path());
    test::writeBytes(f.book, kBook);
    test::writeBytes(other, "one\ntwo\n");
    f.store(f.read(), {0, 3});
    BookRead otherFirst;
    ASSERT_TRUE(readBookLines(fromPath(other), otherFirst, std::nullopt, 0, f.folder).ok());
    const IndexedLines& otherLines = *otherFirst.lines.indexed();
    ASSERT_TRUE(
        storeCachedBook(f.folder, *otherLines.facts().key, *otherLines.index(), otherLines.facts().step, {1}).ok());

    const BookRead again = f.read();
    EXPECT_EQ(again.lines, kLines);
    ASSERT_TRUE(again.lines.indexed()->facts().chapterLabels) << "the entry of the first book is still there";
    EXPECT_EQ(*again.lines.indexed()->facts().chapterLabels, (std::vector<int>{0, 3}));
    BookRead otherAgain;
    ASSERT_TRUE(readBookLines(fromPath(other), otherAgain, std::nullopt, 0, f.folder).ok());
    EXPECT_EQ(otherAgain.lines, (TextLines{u"one", u"two"}));
    ASSERT_TRUE(otherAgain.lines.indexed()->facts().chapterLabels);
    EXPECT_EQ(*otherAgain.lines.indexed()->facts().chapterLabels, (std::vector<int>{1}));
}

// The chapter list comes back with the choices it was found with, entry for
// entry, gap for gap and heading for heading; a list that names a line the
// book does not have makes the entry one to build again.
TEST(IndexCache, AStoredChapterListComesBackWithItsChoices)
{
    CacheFixture f;
    test::writeBytes(f.book, kBook);
    const BookRead first = f.read();
    const IndexedLines& lines = *first.lines.indexed();
    const ChapterChoices choices{u"@numbered", {{1, 0x1234}, {5, 7}}, {{2, 0xFFFF}}};
    ChapterList list;
    list.entries = {{0, ChapterLevel::Volume, -1, false},
                    {3, ChapterLevel::Chapter, 12, true},
                    {5, ChapterLevel::Matter, 3, false}};
    list.gaps = {{1, 11, 0}, {13, 13, 3}};
    list.headings = {u"first", u"", u"last"};
    const CachedChapterList stored(choices, list);
    ASSERT_TRUE(storeCachedBook(f.folder, *lines.facts().key, *lines.index(), lines.facts().step, {0}, &stored).ok());

    const BookRead again = f.read();
    const std::optional<CachedChapterList>& cached = again.lines.indexed()->facts().chapterList;
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->choices, choices);
    EXPECT_EQ(cached->list().entries, list.entries);
    EXPECT_EQ(cached->list().gaps, list.gaps);
    EXPECT_EQ(cached->list().headings, list.headings);
    EXPECT_EQ(again.lines, kLines);

    list.entries.back().line = static_cast<int>(kLines.size()); // past the last line
    const CachedChapterList pastTheEnd(choices, list);
    ASSERT_TRUE(
        storeCachedBook(f.folder, *lines.facts().key, *lines.index(), lines.facts().step, {0}, &pastTheEnd).ok());
    const BookRead refused = f.read();
    EXPECT_FALSE(refused.lines.indexed()->facts().chapterList);
    EXPECT_FALSE(refused.lines.indexed()->facts().chapterLabels) << "the whole entry is built again";
    EXPECT_EQ(refused.lines, kLines);
}

// Every entry that is not this book's as it is now is passed by, and the book
// is indexed again from its bytes.
TEST(IndexCache, AnEntryThatDoesNotFitIsBuiltAgain)
{
    struct Case {
        const char* what;
        // Changes the book or its entry after the entry was stored.
        void (*spoil)(CacheFixture&);
        std::string bookNow;
        TextLines linesNow;
        std::optional<TextEncoding> choiceNow;
    };
    const Case cases[] = {
        {"a byte of the entry changed",
         [](CacheFixture& f) {
             std::string bytes = test::readBytes(entry(f));
             bytes[bytes.size() / 2] ^= 0x20;
             test::writeBytes(entry(f), bytes);
         },
         kBook,
         kLines,
         {}},
        {"the entry cut short",
         [](CacheFixture& f) {
             std::string bytes = test::readBytes(entry(f));
             test::writeBytes(entry(f), bytes.substr(0, bytes.size() - 3));
         },
         kBook,
         kLines,
         {}},
        {"an empty entry", [](CacheFixture& f) { test::writeBytes(entry(f), ""); }, kBook, kLines, {}},
        {"the book grew",
         [](CacheFixture& f) { test::writeBytes(f.book, kBook + "\nmore"); },
         kBook + "\nmore",
         {u"first", u"second", u"third", u"fourth", u"", u"last", u"more"},
         {}},
        // Same size, other bytes: the sample and the time tell.
        {"the book changed in place",
         [](CacheFixture& f) {
             std::string changed = kBook;
             changed[2] = '\n';
             test::writeBytes(f.book, changed);
         },
         "fi\nst\r\nsecond\nthird\rfourth\r\n\r\nlast",
         {u"fi", u"st", u"second", u"third", u"fourth", u"", u"last"},
         {}},
        {"another encoding chosen", [](CacheFixture&) {}, kBook, kLines, TextEncoding::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CacheFixture f;
        test::writeBytes(f.book, kBook);
        f.store(f.read(), {0, 3});
        c.spoil(f);
        const BookRead again = f.read(c.choiceNow);
        EXPECT_EQ(again.lines, c.linesNow);
        EXPECT_FALSE(again.lines.indexed()->facts().chapterLabels) << "the stored labels were taken";
    }
}

// The entry found ahead of the opening (on another thread at start-up) is
// taken only while the book still gives the key it was found by; otherwise the
// book opens as it would have without it. The entry's file is gone by the
// opening, so only the entry found ahead can give the stored labels.
TEST(IndexCache, AnEntryFoundAheadIsTakenOnlyWhileTheBookGivesItsKey)
{
    struct Case {
        const char* what;
        std::optional<TextEncoding> choiceNow;
        std::string bookNow;
        bool taken;
    };
    std::string changedInPlace = kBook;
    changedInPlace[2] = '\n';
    const Case cases[] = {
        {"unchanged", {}, kBook, true},
        {"another encoding chosen", TextEncoding::Utf8, kBook, false},
        {"the book grew", {}, kBook + "\nmore", false},
        {"the book changed in place", {}, changedInPlace, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CacheFixture f;
        test::writeBytes(f.book, kBook);
        f.store(f.read(), {0, 3});
        BookReadAhead ahead = readBookAhead(fromPath(f.book), std::nullopt, f.folder, 0);
        ASSERT_TRUE(ahead.cached);
        EXPECT_FALSE(ahead.read) << "a book read through its index is not read whole ahead";
        std::filesystem::remove(entry(f));
        if (c.bookNow != kBook)
            test::writeBytes(f.book, c.bookNow);

        BookRead expected;
        ASSERT_TRUE(readBookLines(fromPath(f.book), expected, c.choiceNow, 0).ok());
        BookRead book;
        ASSERT_TRUE(
            readBookLines(fromPath(f.book), book, c.choiceNow, 0, f.folder, std::nullopt, std::move(ahead.cached))
                .ok());
        EXPECT_EQ(book.lines, expected.lines);
        EXPECT_EQ(book.encoding, expected.encoding);
        const std::optional<std::vector<int>>& labels = book.lines.indexed()->facts().chapterLabels;
        EXPECT_EQ(labels.has_value(), c.taken);
        if (labels)
            EXPECT_EQ(*labels, (std::vector<int>{0, 3}));
    }

    // Nothing is found ahead without an entry, or without a cache folder.
    CacheFixture f;
    test::writeBytes(f.book, kBook);
    EXPECT_FALSE(readBookAhead(fromPath(f.book), std::nullopt, f.folder, 0).cached);
    f.store(f.read(), {0, 3});
    EXPECT_FALSE(readBookAhead(fromPath(f.book), std::nullopt, {}, 0).cached);
}

// Damage anywhere in an entry is found, in whichever part of the checksum the byte falls.
TEST(IndexCache, AChangeToAnyByteOfAnEntryIsFound)
{
    CacheFixture f;
    test::writeBytes(f.book, kBook);
    f.store(f.read(), {0, 3});
    const std::string whole = test::readBytes(entry(f));
    for (std::size_t at = 0; at < whole.size(); ++at) {
        SCOPED_TRACE(at);
        std::string bytes = whole;
        bytes[at] ^= 0x04;
        test::writeBytes(entry(f), bytes);
        const BookRead again = f.read();
        EXPECT_EQ(again.lines, kLines);
        EXPECT_FALSE(again.lines.indexed()->facts().chapterLabels) << "the damaged entry was taken";
    }
}

// A stored index is read where it lies in its entry's file rather than copied
// into fresh memory, and stays whole for as long as the book uses it, even
// when its entry is written again or removed meanwhile.
TEST(IndexCache, AStoredIndexIsReadInPlaceAndOutlivesItsEntry)
{
    CacheFixture f;
    constexpr std::size_t kLineCount = std::size_t{8} << 20; // 32 MB of line starts
    std::string book(kLineCount * 2, 'a');
    for (std::size_t line = 0; line < kLineCount; ++line)
        book[line * 2 + 1] = '\n';
    test::writeBytes(f.book, book);
    book = std::string();
    const BookRead first = f.read();
    ASSERT_EQ(first.lines.size(), kLineCount);
    f.store(first, {0, 3});

    ::malloc_trim(0); // memory freed before is not there to be taken again unseen
    const long before = test::anonymousKiB();
    ASSERT_GT(before, 0);
    const BookRead again = f.read();
    const long grown = test::anonymousKiB() - before;
    ASSERT_EQ(again.lines.size(), kLineCount);
    EXPECT_LT(grown, 8 << 10) << "KiB of fresh memory for 32 MB of stored line starts";

    f.store(first, {1}); // the entry replaced
    EXPECT_EQ(again.lines[kLineCount - 1], u"a");
    std::filesystem::remove_all(toPath(f.folder));
    EXPECT_EQ(again.lines[kLineCount / 2], u"a");
    EXPECT_EQ(again.lines.indexed()->index()->lineStart(kLineCount - 1), (kLineCount - 1) * 2);
}

} // namespace
} // namespace wenlark
