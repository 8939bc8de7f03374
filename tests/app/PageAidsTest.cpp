// The helps around the page, driven through a real window: Home and End,
// the notes in full screen, the line over an empty page and the key sheet.
#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>

#include "app/PageNote.h"
#include "app/QtConversions.h"
#include "app/WindowOnFolder.h"

namespace wenlark {
namespace {

class PageAidsTest : public test::WindowOnFolder {};

constexpr int kBookLines = 300;

TEST_F(PageAidsTest, HomeAndEndGoToTheEndsOfTheBookAndStoreTheLine)
{
    test::writeBytes(folder.root() / "book.txt", test::numberedBook(kBookLines));
    open("book.txt");
    ASSERT_TRUE(state().FileLoaded);
    press(Qt::Key_Space);
    ASSERT_GT(state().PageLine, 0);

    press(Qt::Key_End);
    EXPECT_EQ(state().PageLine, kBookLines - 1);
    EXPECT_EQ(state().PageChar, 1);
    EXPECT_EQ(storedInteger("book.txt", "Labels0"), kBookLines - 1);
    EXPECT_EQ(storedInteger("book.txt", "SubLabels0"), 1);

    press(Qt::Key_Home);
    EXPECT_EQ(state().PageLine, 0);
    EXPECT_EQ(storedInteger("book.txt", "Labels0"), 0);
    // The page shown is the start: Space goes on from where it ends.
    const int firstPageEnd = state().DrawLine;
    press(Qt::Key_Space);
    EXPECT_EQ(state().PageLine, firstPageEnd);

    // With the panel shown they are the book list's keys and the page stays.
    press(Qt::Key_S);
    ASSERT_TRUE(window->panelShown());
    const int line = state().PageLine;
    press(Qt::Key_End);
    press(Qt::Key_Home);
    EXPECT_EQ(state().PageLine, line);
}

QImage shot(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The picture with `rect` blacked out.
QImage without(QImage image, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            image.setPixel(x, y, 0);
    return image;
}

TEST_F(PageAidsTest, InFullScreenANoteOverThePageSaysWhatLAndTheJumpsDid)
{
    test::writeBytes(folder.root() / "book.txt", test::numberedBook(kBookLines));
    open("book.txt");
    auto* note = control<PageNote>("FullScreenNote");
    ASSERT_NE(note, nullptr);

    // In a window the bar says it: no note.
    press(Qt::Key_L);
    EXPECT_FALSE(note->isVisible());
    press(Qt::Key_L);

    press(Qt::Key_F11);
    ASSERT_TRUE(state().FullScreen);
    const QImage before = shot(*window);
    press(Qt::Key_L);
    QElapsedTimer shown;
    shown.start();
    ASSERT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QStringLiteral("书签 1 已加"));
    // At the bottom, in the middle.
    EXPECT_NEAR(note->geometry().center().x(), window->width() / 2, 1);
    EXPECT_GT(note->geometry().top(), window->height() * 3 / 4);
    EXPECT_LE(note->geometry().bottom(), window->height());
    // Drawn over the page: outside the note not a pixel changed, inside some did.
    const QImage withNote = shot(*window);
    EXPECT_EQ(without(withNote, note->geometry()), without(before, note->geometry()));
    EXPECT_NE(withNote, before);

    // It goes after a second and a half, and the page is as it was. A busy
    // machine can only make it go later, never sooner.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !note->isVisible(); }, 3000));
    EXPECT_GE(shown.elapsed(), 1400);
    EXPECT_EQ(shot(*window), before);

    press(Qt::Key_L);
    EXPECT_EQ(note->text(), QStringLiteral("书签 1 已删"));
    press(Qt::Key_End);
    EXPECT_EQ(note->text(), QStringLiteral("第 300 行 / 300"));
    press(Qt::Key_Home);
    EXPECT_EQ(note->text(), QStringLiteral("第 1 行 / 300"));
}

// Pixels of exactly `colour` inside `rect`: the line is drawn without antialiasing.
int pixelsOf(const QImage& image, const QRect& rect, const QColor& colour)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

TEST_F(PageAidsTest, AnEmptyPageSaysHowToBeginAndAPageWithABookDoesNot)
{
    test::writeBytes(folder.root() / "book.txt", test::numberedBook(20));
    open();
    auto* line = control<PageNote>("EmptyPageLine");
    ASSERT_NE(line, nullptr);
    // With no book the window starts on the book list: the panel covers the page.
    ASSERT_TRUE(window->panelShown());
    EXPECT_FALSE(line->isVisible());

    press(Qt::Key_S);
    ASSERT_FALSE(window->panelShown());
    ASSERT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("按 S 打开书单 · 拖入 TXT 文件 · F1 查看按键"));
    EXPECT_NEAR(line->geometry().center().x(), window->width() / 2, 1);
    EXPECT_NEAR(line->geometry().center().y(), window->height() / 2, 1);
    const QColor muted = toQColor(state().MutedColour);
    ASSERT_NE(muted, toQColor(state().BackColour));
    EXPECT_GT(pixelsOf(shot(*window), line->geometry(), muted), 50);

    // The line follows the window's size.
    window->resize(1000, 700);
    QTest::qWait(20);
    EXPECT_NEAR(line->geometry().center().x(), window->width() / 2, 1);

    window->openHandedBook(QString::fromStdString((folder.root() / "book.txt").string()));
    ASSERT_TRUE(state().FileLoaded);
    EXPECT_FALSE(line->isVisible());

    // Esc closes the book: the empty page explains itself again.
    press(Qt::Key_Escape);
    ASSERT_FALSE(state().FileLoaded);
    EXPECT_TRUE(line->isVisible());
}

// One notch as the wheel sends it: to the window, at `at`.
void notchTowardTheUser(QWidget& window, QPoint at)
{
    QWheelEvent wheel(QPointF(at), QPointF(window.mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.windowHandle(), &wheel);
}

TEST_F(PageAidsTest, F1ShowsTheKeySheetWhichKeepsEveryKeyFromThePage)
{
    test::writeBytes(folder.root() / "book.txt", test::numberedBook(kBookLines));
    open("book.txt");
    auto* sheet = control("KeySheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isVisible());

    press(Qt::Key_F1);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), sheet);
    EXPECT_TRUE(window->rect().contains(sheet->geometry())); // at the smallest window too
    // In the panel's colours.
    EXPECT_EQ(sheet->palette().color(QPalette::Window), toQColor(state().BackColour));
    EXPECT_EQ(sheet->palette().color(QPalette::WindowText), toQColor(state().TextColour));

    // Nothing behind it acts: no page turn, bookmark, panel, style, jump, full screen or quitting.
    const ReadingState was = state();
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_PageDown, Qt::Key_L, Qt::Key_S, Qt::Key_Tab, Qt::Key_3,
                              Qt::Key_End, Qt::Key_F11, Qt::Key_BracketRight, Qt::Key_E, Qt::Key_F}) {
        press(key);
        EXPECT_TRUE(sheet->isVisible()) << key;
    }
    EXPECT_EQ(state().PageLine, was.PageLine);
    EXPECT_EQ(state().Labels, was.Labels);
    EXPECT_FALSE(window->panelShown());
    EXPECT_EQ(state().StyleIndex, was.StyleIndex);
    EXPECT_EQ(state().FontSize, was.FontSize);
    EXPECT_EQ(state().Brightness, was.Brightness);
    EXPECT_FALSE(state().FullScreen);
    EXPECT_TRUE(window->isVisible());
    // Nor the wheel, over the sheet or beside it.
    notchTowardTheUser(*window, sheet->geometry().center());
    notchTowardTheUser(*window, QPoint(window->width() / 2, window->height() - 5));
    EXPECT_EQ(state().PageLine, was.PageLine);

    // Esc closes the sheet and nothing else: the book stays open.
    press(Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(state().FileLoaded);
    // F1 opens and closes it; then the keys reach the page again.
    press(Qt::Key_F1);
    EXPECT_TRUE(sheet->isVisible());
    press(Qt::Key_F1);
    EXPECT_FALSE(sheet->isVisible());
    notchTowardTheUser(*window, QPoint(window->width() / 2, window->height() - 5));
    EXPECT_GT(state().PageLine, was.PageLine);
}

// The sheet names the search's keys beside the others, each key with what it
// does, and still fits the smallest window.
TEST_F(PageAidsTest, TheKeySheetNamesTheSearchKeys)
{
    test::writeBytes(folder.root() / "book.txt", test::numberedBook(kBookLines));
    open("book.txt");
    press(Qt::Key_F1);
    auto* sheet = control("KeySheet");
    ASSERT_TRUE(sheet->isVisible());
    QStringList keys;
    for (const QLabel* keyLabel : sheet->findChildren<QLabel*>(QStringLiteral("KeySheetKeys")))
        keys << keyLabel->text();
    EXPECT_TRUE(keys.contains(QStringLiteral("/"))) << keys.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(keys.contains(QStringLiteral("F3  Shift+F3"))) << keys.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window->rect().contains(sheet->geometry()));
    press(Qt::Key_Escape);
}

TEST_F(PageAidsTest, TheOpenFileButtonOpensABookFromAnyFolder)
{
    test::writeBytes(folder.root() / "book.txt", test::numberedBook(20));
    test::TempDir elsewhere;
    test::writeBytes(elsewhere.path() / "远方.txt", test::numberedBook(40));
    open();
    ASSERT_TRUE(window->panelShown());

    // Below the list, inside the page, over none of its controls.
    auto* button = control<QPushButton>("ButtonOpenOther");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("打开其他文件…"));
    QWidget* page = button->parentWidget();
    EXPECT_TRUE(page->rect().contains(button->geometry()));
    EXPECT_GT(button->y(), control("FileListBox1")->geometry().bottom());
    for (QWidget* other : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other != button && other->isVisibleTo(page)) {
            EXPECT_FALSE(other->geometry().intersects(button->geometry())) << other->objectName().toStdString();
        }
    }

    QList<QUrl> offeredFolders;
    QUrl choice; // cancelled first
    window->useBookChooser([&](QWidget*, const QUrl& folderShown) {
        offeredFolders << folderShown;
        return choice;
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(state().FileLoaded);
    ASSERT_EQ(offeredFolders.size(), 1);
    EXPECT_EQ(offeredFolders[0], QUrl::fromLocalFile(QString::fromStdString(folder.root().string() + "/")));

    choice = QUrl::fromLocalFile(QString::fromStdString((elsewhere.path() / "远方.txt").string()));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(state().FileLoaded);
    EXPECT_EQ(state().BookName, u"远方.txt");
    EXPECT_EQ(state().LineCount, 40);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("远方")));
    // The next dialog starts in the open book's folder.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(offeredFolders.size(), 3);
    EXPECT_EQ(offeredFolders[2], QUrl::fromLocalFile(QString::fromStdString(elsewhere.folder())));
}

TEST_F(PageAidsTest, TheWindowShowsTheProgramsIcon)
{
    open();
    // Given once the first page is on the screen.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->windowIcon().isNull(); }, 5000));
    const QIcon icon = window->windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));
    // Drawn, not blank: the picture has more than one colour.
    const QImage picture = icon.pixmap(QSize(256, 256)).toImage();
    EXPECT_NE(picture.pixelColor(128, 128), picture.pixelColor(0, 0));
}

// A window that starts minimized paints no page until it is restored; the
// taskbar shows its icon meanwhile.
TEST_F(PageAidsTest, AWindowStartedMinimizedHasItsIconAtOnce)
{
    test::writeBytes(folder.root() / "Wenlark.ini", "[Wind]\r\nS=2\r\nX=100\r\nY=50\r\nW=800\r\nH=600\r\n");
    window = std::make_unique<ReaderWindow>(QString::fromStdString(folder.root().string() + "/"));
    window->reportUnattended();
    ASSERT_TRUE(window->startUp().ok());
    window->showWithBook(QString());
    EXPECT_TRUE(window->isMinimized());
    EXPECT_FALSE(window->windowIcon().isNull());
}

} // namespace
} // namespace wenlark
