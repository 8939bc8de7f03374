// The chapter list driven through a real window: T, the list's keys, the
// wheel and a click; the marks N, Y and H and the rule row R, which survive
// a restart.
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>
#include <functional>

#include "app/QtConversions.h"
#include "app/WindowOnFolder.h"
#include "document/ChapterChoices.h"

namespace wenlark {
namespace {

constexpr int kChapters = 40;
constexpr int kMissing = 7;
constexpr int kParagraphs = 8;

struct ChapteredBook {
    std::string text;
    std::vector<int> headingLines; // of the chapters written, in order
    int strayLine = -1;            // a line that reads as a heading, off the chain
};

// Chapters 1 … 40 without chapter 7, and a quoted "第一章" inside chapter 20.
ChapteredBook chapteredBook()
{
    ChapteredBook book;
    int line = 0;
    const auto add = [&](const std::string& text) {
        book.text += text + "\r\n";
        ++line;
    };
    for (int n = 1; n <= kChapters; ++n) {
        if (n == kMissing)
            continue;
        book.headingLines.push_back(line);
        add("第" + std::to_string(n) + "章 标题");
        add("");
        for (int p = 0; p < kParagraphs; ++p)
            add("　　天下大势，分久必合，合久必分。周末七国分争，并入于秦。及秦灭之后，楚、汉分争，又并入于汉。");
        if (n == 20) {
            book.strayLine = line;
            add("第一章 龙之血脉");
            add("");
            add("　　他翻开那本旧书，第一页上写着这几个字，墨迹已经淡了。");
        }
    }
    return book;
}

class ChapterListTest : public test::WindowOnFolder {
protected:
    void openBook()
    {
        test::writeBytes(folder.root() / "book.txt", book.text);
        open("book.txt");
        ASSERT_TRUE(state().FileLoaded);
    }
    QWidget* list() { return control("ChapterList"); }
    QListWidget* rows() { return control<QListWidget>("ChapterListRows"); }
    QString header() { return control<QLabel>("ChapterListHeader")->text(); }
    // The scan runs beside the window: waits until the list shows its result.
    void waitForList()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return rows()->count() > 0 && !header().startsWith("正在"); }));
    }
    // Waits until the rows change from `before`.
    void waitForChange(const QStringList& before)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return rowTexts() != before; }));
    }
    QStringList rowTexts()
    {
        QStringList texts;
        for (int i = 0; i < rows()->count(); ++i)
            texts << rows()->item(i)->text();
        return texts;
    }
    int rowOf(const QString& text)
    {
        const QStringList texts = rowTexts();
        for (int i = 0; i < texts.size(); ++i) {
            if (texts[i].contains(text))
                return i;
        }
        return -1;
    }
    QString storedText(const char* key)
    {
        return toQt(IniFile(fromUtf8((folder.root() / "Wenlark.ini").string()))
                        .readString(u"book.txt", fromUtf8(key), u"(none)"));
    }
    // Typed to the window, as the user types: past the application's key filter.
    void type(const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(window->windowHandle(), c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, window->windowHandle(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    void wheelTowardTheUser(QPoint at)
    {
        QWheelEvent wheel(QPointF(at), QPointF(window->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window->windowHandle(), &wheel);
    }

    ChapteredBook book = chapteredBook();
};

TEST_F(ChapterListTest, TOpensTheListAtTheReadingLineAndItsKeysMoveJumpAndClose)
{
    openBook();
    const std::vector<int> ticks = state().SubLabels;
    press(Qt::Key_End);
    press(Qt::Key_T);
    ASSERT_TRUE(list()->isVisible());
    waitForList();
    EXPECT_EQ(QApplication::focusWidget(), rows());
    EXPECT_EQ(header(), QStringLiteral("共 39 章　缺 1　存疑 1"));
    EXPECT_GE(rowOf("缺 第7章"), 0);
    EXPECT_EQ(rowOf("缺 第7章"), rowOf("第6章 标题") + 1); // where chapter 7 would stand
    EXPECT_EQ(rows()->item(rowOf("第一章 龙之血脉"))->text(), QStringLiteral("？第一章 龙之血脉"));
    // The last chapter is the reading line's, selected.
    EXPECT_EQ(rows()->currentItem()->text(), QStringLiteral("第40章 标题"));
    // Over the left part of the page, in the panel's colours.
    EXPECT_EQ(list()->x(), 0);
    EXPECT_LT(list()->width(), window->width() / 2 + 1);
    EXPECT_EQ(list()->palette().color(QPalette::Window), toQColor(state().BackColour));

    // While it is open no key reaches the page: no turn, bookmark, panel or quitting.
    const ReadingState was = state();
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_L, Qt::Key_S, Qt::Key_Tab, Qt::Key_3, Qt::Key_F, Qt::Key_H})
        press(key);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->panelShown());
    EXPECT_EQ(state().PageLine, was.PageLine);
    EXPECT_EQ(state().Labels, was.Labels);
    EXPECT_EQ(state().StyleIndex, was.StyleIndex);

    // Home, Down and Page Down move; Enter jumps as a page turn stores it and closes the list.
    press(Qt::Key_Home);
    EXPECT_EQ(rows()->currentRow(), 0);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(rows()->currentItem()->text(), QStringLiteral("第3章 标题"));
    press(Qt::Key_PageDown);
    EXPECT_GT(rows()->currentRow(), 2);
    press(Qt::Key_PageUp);
    press(Qt::Key_End);
    EXPECT_EQ(rows()->currentRow(), rows()->count() - 1);
    press(Qt::Key_Home);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(state().PageLine, book.headingLines[2]);
    EXPECT_EQ(state().PageChar, 1);
    EXPECT_EQ(storedInteger("book.txt", "Labels0"), book.headingLines[2]);

    // Esc closes the list and nothing else: the book stays open. T closes it too.
    press(Qt::Key_T);
    ASSERT_TRUE(list()->isVisible());
    EXPECT_EQ(rows()->currentItem()->text(), QStringLiteral("第3章 标题"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_TRUE(state().FileLoaded);
    press(Qt::Key_T);
    press(Qt::Key_T);
    EXPECT_FALSE(list()->isVisible());
    // The ticks of the bar are what they were.
    EXPECT_EQ(state().SubLabels, ticks);
}

TEST_F(ChapterListTest, TheWheelScrollsTheListAndAClickJumps)
{
    openBook();
    press(Qt::Key_T);
    waitForList();
    QScrollBar* bar = rows()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int line = state().PageLine;
    const int before = bar->value();
    wheelTowardTheUser(rows()->mapTo(window.get(), rows()->rect().center()));
    EXPECT_GT(bar->value(), before);
    // Beside the list the page does not turn either.
    wheelTowardTheUser(QPoint(window->width() - 20, window->height() / 2));
    EXPECT_EQ(state().PageLine, line);

    QListWidgetItem* item = rows()->item(rowOf("第30章 标题"));
    ASSERT_NE(item, nullptr);
    rows()->scrollToItem(item);
    QTest::mouseClick(rows()->viewport(), Qt::LeftButton, {}, rows()->visualItemRect(item).center());
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(state().PageLine, book.headingLines[28]);
}

TEST_F(ChapterListTest, NYHAndTheRuleRowAreKeptForTheBookAcrossARestart)
{
    openBook();
    press(Qt::Key_T);
    waitForList();
    // Y accepts the doubted line.
    rows()->setCurrentRow(rowOf("第一章 龙之血脉"));
    QStringList before = rowTexts();
    press(Qt::Key_Y);
    waitForChange(before);
    EXPECT_EQ(rows()->item(rowOf("第一章 龙之血脉"))->text(), QStringLiteral("第一章 龙之血脉"));
    EXPECT_TRUE(storedText("TocYes").startsWith(QString::number(book.strayLine + 1) + ":"));
    // N takes chapter 5 off.
    rows()->setCurrentRow(rowOf("第5章 标题"));
    before = rowTexts();
    press(Qt::Key_N);
    waitForChange(before);
    EXPECT_EQ(rowOf("第5章 标题"), -1);
    EXPECT_TRUE(storedText("TocNo").startsWith(QString::number(book.headingLines[4] + 1) + ":"));
    press(Qt::Key_Escape);

    // H on the page: the first line of the first page is chapter 1, so it is no heading any more.
    press(Qt::Key_Home);
    press(Qt::Key_H);
    EXPECT_TRUE(storedText("TocNo").contains(QStringLiteral(",1:")));
    press(Qt::Key_T);
    waitForList();
    ASSERT_TRUE(QTest::qWaitFor([this] { return rowOf("第1章 标题") == -1; }));
    press(Qt::Key_Escape);

    // R: the rule row has the keyboard; typing "f" quits nothing and the list follows the rule.
    press(Qt::Key_R);
    ASSERT_TRUE(list()->isVisible());
    auto* box = control<QLineEdit>("ChapterRuleBox");
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), box);
    before = rowTexts();
    type(QStringLiteral("^第\\d+章 标题$|f"));
    EXPECT_TRUE(window->isVisible());
    waitForChange(before);
    // The rule's lines have no gaps; the marks still win.
    EXPECT_EQ(rowOf("缺 第7章"), -1);
    EXPECT_EQ(rowOf("第1章 标题"), -1);
    EXPECT_GE(rowOf("第一章 龙之血脉"), 0);
    EXPECT_EQ(storedText("TocRule"), QStringLiteral("(none)")); // not kept yet
    // Esc drops the rule: the list is the built-in one again.
    before = rowTexts();
    press(Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    waitForChange(before);
    EXPECT_GE(rowOf("缺 第7章"), 0);
    // Enter keeps it.
    press(Qt::Key_R);
    box->clear();
    type(QStringLiteral("^第\\d+章 标题$"));
    press(Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(storedText("TocRule"), QStringLiteral("^第\\d+章 标题$"));
    press(Qt::Key_Escape);

    // Another start finds the rule and the marks.
    window->shutDown();
    window.reset();
    open("book.txt");
    press(Qt::Key_T);
    waitForList();
    EXPECT_EQ(rowOf("第1章 标题"), -1);
    EXPECT_EQ(rowOf("第5章 标题"), -1);
    EXPECT_EQ(rows()->item(rowOf("第一章 龙之血脉"))->text(), QStringLiteral("第一章 龙之血脉"));
    EXPECT_EQ(rowOf("缺 第7章"), -1);
    EXPECT_EQ(control<QComboBox>("ChapterRulePreset")->currentText(), QStringLiteral("正则表达式"));
    EXPECT_EQ(control<QLineEdit>("ChapterRuleBox")->text(), QStringLiteral("^第\\d+章 标题$"));
}

// Another book comes in while the list is open, dropped or handed over by a
// later start: the list shows that book's chapters, not the old book's.
TEST_F(ChapterListTest, TheOpenListFollowsABookThatComesIn)
{
    std::string other;
    for (int n = 1; n <= 5; ++n) {
        other += "第" + std::to_string(n) + "回 另一本书\r\n\r\n";
        for (int p = 0; p < 4; ++p)
            other += "　　他翻开那本旧书，第一页上写着这几个字，墨迹已经淡了，谁也不说话，只听见风声。\r\n";
    }
    const std::filesystem::path elsewhere = folder.root() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    test::writeBytes(elsewhere / "other.txt", other);
    const std::function<void()> arrivals[] = {
        [&] {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString((elsewhere / "other.txt").string()))});
            QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window.get(), &enter);
            QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window.get(), &dropped);
        },
        [&] { window->openHandedBook(QString::fromStdString((elsewhere / "other.txt").string())); },
    };
    openBook();
    for (const auto& arrive : arrivals) {
        window->openHandedBook(QString::fromStdString((folder.root() / "book.txt").string()));
        ASSERT_EQ(fileNameOf(state().FilePath), u"book.txt");
        press(Qt::Key_T);
        waitForList();
        ASSERT_GE(rowOf("第2章 标题"), 0);
        arrive();
        ASSERT_EQ(fileNameOf(state().FilePath), u"other.txt");
        EXPECT_TRUE(list()->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([this] { return rowOf("第2回 另一本书") >= 0; }));
        EXPECT_EQ(rowOf("第2章 标题"), -1);
        press(Qt::Key_Escape);
    }
}

} // namespace
} // namespace wenlark
