// A book larger than the decoded limit in the real window: it opens through
// its line index at the saved line, its automatic chapter labels arrive from
// the background work, and the next open takes them from the cache at once.
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <thread>

#include "app/ChapterSource.h"
#include "app/WindowOnFolder.h"
#include "base/Utf.h"
#include "document/BookText.h"
#include "document/Bookmarks.h"
#include "document/IndexCache.h"
#include "document/IndexedLines.h"

namespace wenlark {
namespace {

// Chapters of body lines, each heading after two blank lines: past the limit
// of books held decoded.
std::string bigBook()
{
    const std::string body = toUtf8(u"　　他走进院子，抬头看见满天的星斗，心里想着明天的事情，久久不能入睡。") + "\r\n";
    std::string text;
    for (int chapter = 1; text.size() <= kIndexedBookFromBytes; ++chapter) {
        text += "\r\n\r\n" + toUtf8(u"第") + std::to_string(chapter) + toUtf8(u"章") + "\r\n";
        for (int line = 0; line < 400; ++line)
            text += body;
    }
    return text;
}

class BigBookTest : public test::WindowOnFolder {};

TEST_F(BigBookTest, OpensAtTheSavedLineAndTheLabelsArriveFromTheBackground)
{
    test::writeBytes(folder.root() / "big.txt", bigBook());
    BookText decoded;
    ASSERT_TRUE(readBookFile(fromPath(folder.root() / "big.txt"), decoded).ok());
    const int lineCount = static_cast<int>(decoded.lines.size());
    const auto chapters = std::count_if(decoded.lines.begin(), decoded.lines.end(),
                                        [](const std::u16string& line) { return line.starts_with(u"第"); });
    const std::vector<int> labels = *chapterLabelsOf(BookLines(std::move(decoded.lines)), lineCount);
    ASSERT_GT(labels.size(), 10u);
    const int savedLine = lineCount / 10 * 9;
    test::writeBytes(folder.root() / "Wenlark.ini",
                     "[Wind]\r\nS=3\r\nX=100\r\nY=50\r\nW=800\r\nH=600\r\n[big.txt]\r\nLabels0=" +
                         std::to_string(savedLine) + "\r\n");

    open("big.txt");
    ASSERT_TRUE(state().FileLoaded);
    ASSERT_TRUE(state().Lines.indexed());
    EXPECT_LE(state().LineCount, lineCount) << "the index may still be growing";
    EXPECT_EQ(state().PageLine, savedLine);
    EXPECT_GT(state().DrawLine, savedLine) << "the saved page was painted";
    EXPECT_TRUE(QTest::qWaitFor([this, &labels] { return state().SubLabels == labels; }, 20000));
    EXPECT_EQ(state().LineCount, lineCount);
    EXPECT_TRUE(std::filesystem::exists(toPath(cacheEntryPath(
        fromPath(folder.root()) + u"/" + std::u16string(kIndexCacheFolder), fromPath(folder.root() / "big.txt")))));

    // Opened again, the labels are there before anything runs in the background,
    // and T shows the chapter list at once, from the cache entry.
    window->shutDown();
    window.reset();
    open("big.txt");
    ASSERT_TRUE(state().Lines.indexed());
    EXPECT_EQ(state().SubLabels, labels);
    EXPECT_EQ(state().PageLine, savedLine);
    press(Qt::Key_T);
    auto* rows = control<QListWidget>("ChapterListRows");
    auto* header = control<QLabel>("ChapterListHeader");
    ASSERT_TRUE(rows && header);
    EXPECT_TRUE(header->text().startsWith(QStringLiteral("共 %1 章").arg(chapters))) << header->text().toStdString();
    ASSERT_GT(rows->count(), 1);
    EXPECT_EQ(rows->item(1)->text(), QStringLiteral("第2章"));
}

// The first page shows before the index reaches the end of the book; a key
// pressed before the rest arrives waits for it, so End goes to the book's
// real end and not to the end of what was known.
TEST_F(BigBookTest, AKeyBeforeTheIndexIsWholeActsOnTheWholeBook)
{
    const std::string book = bigBook();
    test::writeBytes(folder.root() / "big.txt", book);
    const auto lineCount = static_cast<int>(decodeBookBytes(book).lines.size());
    open();
    if (window->panelShown()) // a start without a book shows the book list, which takes End
        window->togglePanel();
    ASSERT_FALSE(window->panelShown());
    window->openHandedBook(QString::fromStdString((folder.root() / "big.txt").string()));
    ASSERT_TRUE(state().Lines.indexed());
    ASSERT_LT(state().LineCount, lineCount) << "the first page came before the whole index";
    press(Qt::Key_End);
    EXPECT_EQ(state().LineCount, lineCount);
    EXPECT_GT(state().PageLine, lineCount - 100) << "the last page of the whole book";
}

// A book given at start begins its background work once the first page is on
// screen; a key that comes before that starts the work and waits for the whole index.
TEST_F(BigBookTest, AKeyBeforeTheFirstPaintActsOnTheWholeBook)
{
    const std::string book = bigBook();
    test::writeBytes(folder.root() / "big.txt", book);
    const auto lineCount = static_cast<int>(decodeBookBytes(book).lines.size());
    test::writeBytes(folder.root() / "Wenlark.ini", "[Wind]\r\nS=3\r\nX=100\r\nY=50\r\nW=800\r\nH=600\r\n");
    window = std::make_unique<ReaderWindow>(QString::fromStdString(folder.root().string() + "/"));
    window->reportUnattended();
    ASSERT_TRUE(window->startUp().ok());
    window->showWithBook(QString::fromStdString((folder.root() / "big.txt").string()));
    ASSERT_TRUE(state().Lines.indexed());
    ASSERT_LT(state().LineCount, lineCount) << "the first page came before the whole index";
    // Straight to the window, through the application's key filter, before any event is processed.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(window->windowHandle(), &end);
    EXPECT_EQ(state().LineCount, lineCount);
    EXPECT_GT(state().PageLine, lineCount - 100) << "the last page of the whole book";
}

// T lists the chapters of a book read through its index: its lines are
// decoded for the list beside the window, and the list shows when found.
TEST_F(BigBookTest, TListsTheChaptersOfABookReadThroughItsIndex)
{
    const std::string book = bigBook();
    test::writeBytes(folder.root() / "big.txt", book);
    int chapters = 0;
    for (const std::u16string& line : decodeBookBytes(book).lines)
        chapters += line.starts_with(u"第") ? 1 : 0;
    open("big.txt");
    ASSERT_TRUE(state().Lines.indexed());
    press(Qt::Key_T);
    auto* rows = control<QListWidget>("ChapterListRows");
    auto* header = control<QLabel>("ChapterListHeader");
    ASSERT_TRUE(rows && header);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->count() > 0 && !header->text().startsWith("正在"); }, 30000));
    EXPECT_TRUE(header->text().startsWith(QStringLiteral("共 %1 章").arg(chapters))) << header->text().toStdString();
    EXPECT_EQ(rows->item(0)->text(), QStringLiteral("第1章"));
}

// A book read through its index is read by the scan through a reader opened on
// the scan's thread, not on the one that asks for the list, which only waits
// when it must.
TEST(ChapterSource, TheLinesOfABookReadThroughItsIndexAreOpenedOnTheScansThread)
{
    ChapterSource source;
    std::thread::id openedOn;
    source.loadLater(u"book",
                     [&openedOn] {
                         openedOn = std::this_thread::get_id();
                         return BookLines(TextLines{u"第1章", u"正文", u"第2章", u"正文"});
                     },
                     {});
    EXPECT_TRUE(source.holds(u"book"));
    // Waited for with the event loop running (finish() may run a scan not yet started itself).
    ASSERT_TRUE(QTest::qWaitFor([&source] { return source.list() != nullptr; }));
    EXPECT_NE(openedOn, std::this_thread::get_id());
    EXPECT_EQ(source.list()->headings, (std::vector<std::u16string>{u"第1章", u"第2章"}));

    // A scan that ended before its signal could arrive is collected by finish():
    // the mark keys want the list at once.
    std::atomic<bool> opened = false;
    source.loadLater(u"other",
                     [&opened] {
                         opened = true;
                         return BookLines(TextLines{u"第1章", u"正文"});
                     },
                     {});
    while (!opened)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    source.finish();
    ASSERT_TRUE(source.list());
    EXPECT_EQ(source.list()->headings, (std::vector<std::u16string>{u"第1章"}));
}

// T on a book read through its index whose list is not known yet holds no
// decoded copy of the book while the list is found and shown: the scan reads
// the lines a few at a time.
TEST_F(BigBookTest, TOnABookReadThroughItsIndexHoldsNoCopyOfIt)
{
    test::writeBytes(folder.root() / "big.txt", bigBook());
    open("big.txt");
    ASSERT_TRUE(state().Lines.indexed());
    ASSERT_TRUE(QTest::qWaitFor([this] { return state().SubLabels.size() > 10; }, 30000))
        << "the background work is over";
    // The list the background work found is let go, so that T scans the book itself.
    state().Lines.indexed()->facts().chapterList.reset();
    ::malloc_trim(0); // memory freed before is not there to be taken again unseen
    const long before = test::anonymousKiB();
    ASSERT_GT(before, 0);
    press(Qt::Key_T);
    auto* rows = control<QListWidget>("ChapterListRows");
    auto* header = control<QLabel>("ChapterListHeader");
    ASSERT_TRUE(rows && header);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->count() > 0 && !header->text().startsWith("正在"); }, 30000));
    // The book is 32 MB of UTF-8: its decoded copy would take more than 40 MB.
    EXPECT_LT(test::anonymousKiB() - before, 16 << 10) << "KiB more with the list shown";
    EXPECT_EQ(rows->item(1)->text(), QStringLiteral("第2章"));
}

} // namespace
} // namespace wenlark
