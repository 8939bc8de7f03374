// The search bar, driven through a real window: "/" opens it, it searches as
// the user types, Enter jumps to the chosen hit and stores the place, Esc
// closes it, F3 and Shift+F3 step through the hits, and while it is open the
// page's keys stay out of it.
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QWheelEvent>

#include "ChineseText.h"
#include "app/QtConversions.h"
#include "app/SearchBar.h"
#include "app/WindowOnFolder.h"
#include "document/BookText.h"

namespace wenlark {
namespace {

class SearchBarTest : public test::WindowOnFolder {
protected:
    // Numbered lines, with "宝玉" on each of `hitLines` (counted from 0).
    static std::string bookWithHits(int lines, const std::vector<int>& hitLines)
    {
        std::string text;
        for (int line = 0; line < lines; ++line) {
            text += "第" + std::to_string(line) + "行：天下大势，分久必合，合久必分。";
            if (std::find(hitLines.begin(), hitLines.end(), line) != hitLines.end())
                text += "宝玉笑道";
            text += "\r\n";
        }
        return text;
    }

    void openOn(const std::string& text)
    {
        test::writeBytes(folder.root() / "book.txt", text);
        open("book.txt");
        ASSERT_TRUE(state().FileLoaded);
    }

    QWidget* bar() { return control("SearchBar"); }
    QLineEdit* word() { return control<QLineEdit>("SearchWord"); }
    QListView* hits() { return control<QListView>("SearchHits"); }
    int rowCount() { return hits()->model()->rowCount(); }
    QModelIndex row(int at) { return hits()->model()->index(at, 0); }
    QString rowText(int at) { return row(at).data().toString(); }
    int currentRow() { return hits()->currentIndex().row(); }

    // Types as the user does, through the window, where the key filter sees it first.
    // A character beyond ASCII arrives as the text of a key Qt has no code for.
    void type(const QString& text)
    {
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(window->windowHandle(), c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, window->windowHandle(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Waits until the search has come to its end: the count says "N 处".
    void waitForCount(const QString& count)
    {
        auto* label = control<QLabel>("SearchCount");
        // QTRY_COMPARE would only return from here, unseen by the test.
        EXPECT_TRUE(QTest::qWaitFor([&] { return label->text() == count; }, 5000)) << label->text().toStdString();
    }

    int chosenLine()
    {
        const QModelIndex current = hits()->currentIndex();
        return current.isValid() ? current.data(SearchHitModel::kLineRole).toInt() : -99;
    }

    QString label(int at) { return row(at).data(SearchHitModel::kLabelRole).toString(); }
    QString scope() { return control<QLabel>("SearchScope")->text(); }
};

constexpr int kLines = 300;
const std::vector<int> kHitLines = {10, 120, 250};

TEST_F(SearchBarTest, SlashSearchesAsTheUserTypesAndEnterJumpsToTheHitAndStoresIt)
{
    openOn(bookWithHits(kLines, kHitLines));
    press(Qt::Key_Space);
    press(Qt::Key_Space);
    const int reading = state().PageLine;
    ASSERT_GT(reading, 10);
    ASSERT_LT(reading, 120);

    press(Qt::Key_Slash);
    ASSERT_TRUE(bar()->isVisible());
    EXPECT_TRUE(word()->hasFocus());
    EXPECT_EQ(word()->text(), QString()); // the "/" that opened it is not typed into it
    // A bar over the bottom of the page, the list above the word.
    EXPECT_EQ(bar()->geometry().bottom(), window->height() - 1);
    EXPECT_LT(hits()->mapTo(bar(), QPoint()).y(), word()->mapTo(bar(), QPoint()).y());

    type(QStringLiteral("宝玉"));
    waitForCount(QStringLiteral("3 处"));
    ASSERT_EQ(rowCount(), 3);
    // Twenty characters of the line before the hit, the rest of the line after it.
    EXPECT_EQ(rowText(1), QStringLiteral("120行：天下大势，分久必合，合久必分。宝玉笑道"));
    // The first hit at or after the reading line is chosen.
    EXPECT_EQ(chosenLine(), 120);
    // The keys the page would act on stay in the bar: Space, F (quit), L (bookmark).
    QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(chosenLine(), 250);
    EXPECT_EQ(state().PageLine, reading);

    press(Qt::Key_Return);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(state().PageLine, 250);
    EXPECT_EQ(storedInteger("book.txt", "Labels0"), 250);
    // The page shown is the hit's: Space goes on from where it ends.
    const int pageEnd = state().DrawLine;
    press(Qt::Key_Space);
    EXPECT_EQ(state().PageLine, pageEnd);

    // Opened again, the bar keeps the word and its hits; the choice starts
    // from the new reading line, past every hit: at the first.
    press(Qt::Key_Slash);
    EXPECT_EQ(word()->text(), QStringLiteral("宝玉"));
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(chosenLine(), 10);
    press(Qt::Key_Escape);
}

TEST_F(SearchBarTest, WhileTheBarIsOpenThePageKeysAreTypedAndEscClosesIt)
{
    openOn(bookWithHits(kLines, kHitLines));
    press(Qt::Key_Slash);
    ASSERT_TRUE(bar()->isVisible());
    const int line = state().PageLine;
    const std::vector<int> labels = state().Labels;
    type(QStringLiteral("f l/s"));
    EXPECT_EQ(word()->text(), QStringLiteral("f l/s"));
    EXPECT_TRUE(window->isVisible()); // F did not quit
    EXPECT_FALSE(window->panelShown());
    EXPECT_EQ(state().PageLine, line);
    EXPECT_EQ(state().Labels, labels);
    press(Qt::Key_F3);
    EXPECT_EQ(state().PageLine, line);

    press(Qt::Key_Escape);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_FALSE(window->isFullScreen());
    // The page has its keys back.
    press(Qt::Key_Space);
    EXPECT_GT(state().PageLine, line);
}

TEST_F(SearchBarTest, F3AndShiftF3StepThroughTheLastSearchsHitsWithTheBarClosed)
{
    openOn(bookWithHits(kLines, kHitLines));
    press(Qt::Key_F3); // nothing searched yet
    EXPECT_EQ(state().PageLine, 0);
    press(Qt::Key_Slash);
    type(QStringLiteral("宝玉"));
    waitForCount(QStringLiteral("3 处"));
    press(Qt::Key_Return);
    ASSERT_EQ(state().PageLine, 10);

    const std::pair<Qt::KeyboardModifiers, int> steps[] = {{Qt::NoModifier, 120},
                                                           {Qt::NoModifier, 250},
                                                           {Qt::NoModifier, 10},
                                                           {Qt::ShiftModifier, 250},
                                                           {Qt::ShiftModifier, 120}};
    for (const auto& [modifiers, line] : steps) {
        press(Qt::Key_F3, modifiers);
        EXPECT_EQ(state().PageLine, line);
        EXPECT_EQ(storedInteger("book.txt", "Labels0"), line);
    }
}

TEST_F(SearchBarTest, ASearchStartsFromOneCjkCharacterOrTwoAsciiCharacters)
{
    std::string text = bookWithHits(40, {5});
    text += "ab ab a\r\n";
    openOn(text);
    press(Qt::Key_Slash);
    type(QStringLiteral("a"));
    QTest::qWait(200);
    EXPECT_EQ(rowCount(), 0);
    type(QStringLiteral("b"));
    waitForCount(QStringLiteral("2 处"));
    EXPECT_EQ(rowCount(), 2);

    word()->clear();
    type(QStringLiteral("宝"));
    waitForCount(QStringLiteral("1 处"));
    EXPECT_EQ(chosenLine(), 5);
}

TEST_F(SearchBarTest, AHitOfABookNoLongerOpenGoesNowhere)
{
    openOn(bookWithHits(kLines, kHitLines));
    test::writeBytes(folder.root() / "other.txt", bookWithHits(kLines, {}));
    press(Qt::Key_Slash);
    type(QStringLiteral("宝玉"));
    waitForCount(QStringLiteral("3 处"));
    window->openHandedBook(QString::fromStdString((folder.root() / "other.txt").string()));
    ASSERT_EQ(fileNameOf(state().FilePath), u"other.txt");
    const int line = state().PageLine;
    press(Qt::Key_Return);
    EXPECT_EQ(state().PageLine, line);
    press(Qt::Key_Escape);
    press(Qt::Key_F3);
    EXPECT_EQ(state().PageLine, line);
}

TEST_F(SearchBarTest, OnlyTheMainKeyboardsSlashWithTheBookShownOpensIt)
{
    openOn(bookWithHits(kLines, kHitLines));
    press(Qt::Key_Slash, Qt::KeypadModifier);
    EXPECT_FALSE(bar()->isVisible());
    press(Qt::Key_S);
    ASSERT_TRUE(window->panelShown());
    press(Qt::Key_Slash);
    EXPECT_FALSE(bar()->isVisible());
}

TEST_F(SearchBarTest, PastTenThousandHitsOneRowSaysHowManyMore)
{
    std::string text;
    for (int line = 0; line < 10'005; ++line)
        text += "宝玉\n";
    openOn(text);
    press(Qt::Key_End);
    press(Qt::Key_Slash);
    type(QStringLiteral("宝玉"));
    waitForCount(QStringLiteral("10005 处"));
    // The row past the hits, and the choice below, come when the search ends:
    // a moment after the last hits were counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowCount() == 10'001; }, 5000)) << rowCount();
    EXPECT_EQ(rowText(10'000), QStringLiteral("还有 5 处"));
    EXPECT_FALSE(hits()->model()->flags(row(10'000)) & Qt::ItemIsSelectable);
    // The reading line is past every row: the choice starts at the first.
    EXPECT_EQ(currentRow(), 0);
    // F3 reaches the hits beyond the rows as well: the first at or after the
    // reading line, then the one before it.
    press(Qt::Key_Escape);
    press(Qt::Key_F3);
    EXPECT_EQ(state().PageLine, 10'004);
    press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(state().PageLine, 10'003);
}

// Twelve chapters of a few paragraphs; 宝玉 in the second paragraph of chapters 3 and 9.
std::string chapteredBookWithHits()
{
    std::string text;
    for (int n = 1; n <= 12; ++n) {
        text += "第" + std::to_string(n) + "章 回目" + std::to_string(n) + "\r\n\r\n";
        for (int p = 0; p < 6; ++p) {
            text += "　　天下大势，分久必合，合久必分。";
            if (p == 1 && (n == 3 || n == 9))
                text += "宝玉笑道";
            text += "\r\n";
        }
    }
    return text;
}

TEST_F(SearchBarTest, EachRowNamesTheChapterOfItsHit)
{
    openOn(chapteredBookWithHits());
    press(Qt::Key_Slash);
    type(QStringLiteral("宝玉"));
    waitForCount(QStringLiteral("2 处"));
    // The chapter list is found beside the search: the rows are named once it is there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !label(0).isEmpty(); }, 5000));
    EXPECT_EQ(label(0), QStringLiteral("第3章 回目3"));
    EXPECT_EQ(label(1), QStringLiteral("第9章 回目9"));
    // The text of the row is the hit in its line, as before.
    EXPECT_EQ(rowText(0), QStringLiteral("　　天下大势，分久必合，合久必分。宝玉笑道"));
    // The rows are drawn with their names: the bar on the screen shows them.
    press(Qt::Key_Escape);
}

// Tab switches to the library: every book of the book list, each read as
// opening it would read it; Enter on a hit in another book opens that book at
// the hit and stores its place, as a page turn in it would.
TEST_F(SearchBarTest, TabSearchesTheLibraryAndAHitInAnotherBookOpensItThere)
{
    test::writeBytes(folder.root() / "other.txt", bookWithHits(kLines, {30, 200}));
    // Big5 bytes that the automatic decision reads as CP936: only the
    // reader's stored choice finds the word in them.
    const std::string big5 = test::encodeIn("ibm-1375", u"他笑道：「好。」\r\n");
    ASSERT_NE(decodeBookBytes(big5).encoding, TextEncoding::Big5Hkscs);
    test::writeBytes(folder.root() / "big5.txt", big5);
    test::writeBytes(folder.root() / "Wenlark.ini",
                     "[Wind]\r\nS=3\r\nX=100\r\nY=50\r\nW=800\r\nH=600\r\n[big5.txt]\r\nEncoding=Big5-HKSCS\r\n");
    test::writeBytes(folder.root() / "notes.log", "笑道\r\n"); // not a book of the list
    openOn(bookWithHits(kLines, kHitLines));
    press(Qt::Key_Space);
    press(Qt::Key_Space);
    const int reading = state().PageLine;
    ASSERT_GT(reading, 10);

    press(Qt::Key_Slash);
    EXPECT_EQ(scope(), QStringLiteral("本书"));
    type(QStringLiteral("笑道"));
    waitForCount(QStringLiteral("3 处"));
    press(Qt::Key_Tab);
    EXPECT_EQ(scope(), QStringLiteral("书库"));
    EXPECT_TRUE(word()->hasFocus());
    // The book list's order: big5.txt, book.txt, other.txt.
    waitForCount(QStringLiteral("6 处"));
    ASSERT_EQ(rowCount(), 6);
    EXPECT_TRUE(label(0).startsWith(QStringLiteral("big5.txt")));
    EXPECT_EQ(rowText(0), QStringLiteral("他笑道：「好。」"));
    EXPECT_TRUE(label(1).startsWith(QStringLiteral("book.txt")));
    EXPECT_TRUE(label(4).startsWith(QStringLiteral("other.txt")));
    // The choice starts at the open book's first hit from the reading line on.
    EXPECT_EQ(currentRow(), 2);
    EXPECT_EQ(chosenLine(), 120);

    QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    ASSERT_EQ(chosenLine(), 200);
    press(Qt::Key_Return);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(fileNameOf(state().FilePath), u"other.txt");
    EXPECT_EQ(state().PageLine, 200);
    EXPECT_EQ(storedInteger("other.txt", "Labels0"), 200);
    EXPECT_EQ(storedInteger("book.txt", "Labels0"), reading); // left as choosing another book leaves it
    // The page shown is the hit's: Space goes on from where it ends.
    const int pageEnd = state().DrawLine;
    press(Qt::Key_Space);
    EXPECT_EQ(state().PageLine, pageEnd);

    // F3 steps through the hits of the book now open.
    press(Qt::Key_F3);
    EXPECT_EQ(state().PageLine, 30);
    // Opened again, the library's hits stay; Tab goes back to the open book alone.
    press(Qt::Key_Slash);
    EXPECT_EQ(scope(), QStringLiteral("书库"));
    EXPECT_EQ(rowCount(), 6);
    press(Qt::Key_Tab);
    EXPECT_EQ(scope(), QStringLiteral("本书"));
    waitForCount(QStringLiteral("2 处"));
    press(Qt::Key_Escape);
}

// The hits are a list of their own under the pointer: the wheel over it
// scrolls it and leaves the page where it is; a double click on a row jumps
// to its hit and gives the page its keys back.
TEST_F(SearchBarTest, TheWheelScrollsTheHitsAndADoubleClickJumpsToARow)
{
    std::vector<int> everyThird;
    for (int line = 0; line < kLines; line += 3)
        everyThird.push_back(line);
    openOn(bookWithHits(kLines, everyThird));
    press(Qt::Key_Slash);
    type(QStringLiteral("宝玉"));
    waitForCount(QStringLiteral("100 处"));
    const int reading = state().PageLine;

    const QPoint overList = hits()->viewport()->mapTo(window.get(), hits()->viewport()->rect().center());
    QWheelEvent wheel(QPointF(overList), QPointF(window->mapToGlobal(overList)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->windowHandle(), &wheel);
    EXPECT_GT(hits()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(state().PageLine, reading);
    EXPECT_TRUE(word()->hasFocus());

    const QModelIndex shown = hits()->indexAt(hits()->viewport()->rect().center());
    ASSERT_TRUE(shown.isValid());
    const int line = shown.data(SearchHitModel::kLineRole).toInt();
    ASSERT_NE(line, reading);
    const QPoint onRow = hits()->viewport()->mapTo(window.get(), hits()->visualRect(shown).center());
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, onRow);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(state().PageLine, line);
    press(Qt::Key_Space);
    EXPECT_GT(state().PageLine, line);
}

// After Enter on a library row, F3 goes on from that hit among its own
// book's hits, whatever the books before it in the list held.
TEST_F(SearchBarTest, F3AfterALibraryRowGoesOnFromItsHitInItsBook)
{
    test::writeBytes(folder.root() / "a.txt", bookWithHits(kLines, {5}));
    openOn(bookWithHits(kLines, kHitLines));
    press(Qt::Key_Slash);
    type(QStringLiteral("宝玉"));
    waitForCount(QStringLiteral("3 处"));
    press(Qt::Key_Tab);
    waitForCount(QStringLiteral("4 处"));
    // Rows: a.txt's hit, then book.txt's three; the choice starts at the open book's first.
    ASSERT_EQ(chosenLine(), kHitLines[0]);
    QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    ASSERT_EQ(chosenLine(), kHitLines[1]);
    press(Qt::Key_Return);
    EXPECT_EQ(state().PageLine, kHitLines[1]);
    press(Qt::Key_F3);
    EXPECT_EQ(state().PageLine, kHitLines[2]);
    press(Qt::Key_F3);
    EXPECT_EQ(state().PageLine, kHitLines[0]);
}

// The bar reads on every style: the page's text colour on the style's ground,
// as the chapter list and the key sheet show them.
TEST_F(SearchBarTest, TheBarTakesThePagesColours)
{
    openOn(bookWithHits(kLines, kHitLines));
    press(Qt::Key_Slash);
    ASSERT_TRUE(bar()->isVisible());
    EXPECT_EQ(bar()->palette().color(QPalette::Window), toQColor(state().BackColour));
    EXPECT_EQ(bar()->palette().color(QPalette::WindowText), toQColor(state().TextColour));
    EXPECT_EQ(hits()->palette().color(QPalette::Base), toQColor(state().BackColour));
    EXPECT_EQ(hits()->palette().color(QPalette::Text), toQColor(state().TextColour));
    EXPECT_EQ(control<QLabel>("SearchScope")->palette().color(QPalette::WindowText), toQColor(state().TextColour));
    press(Qt::Key_Escape);
}

} // namespace
} // namespace wenlark
