// The keys, the mouse and the pointer timer in a real reading window with a
// book open, in the normal window state.
#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>

#include "app/QtConversions.h"
#include "app/ReaderWindow.h"
#include "document/CharacterSets.h"
#include "input/RestingPointer.h"
#include "style/JpegFixtures.h"

namespace wenlark {
namespace {

// Chapters with a blank line before each heading, so that the bar has ticks.
std::string chapteredBook()
{
    std::string text;
    for (int chapter = 1; chapter <= 12; ++chapter) {
        text += "\r\n第" + std::to_string(chapter) + "章 开端\r\n";
        for (int line = 0; line < 30; ++line)
            text += "　　天下大势，分久必合，合久必分。周末七国分争，并入于秦。\r\n";
    }
    return text;
}

class ReaderWindowInputTest : public ::testing::Test {
protected:
    ReaderWindowInputTest()
    {
        test::writeBytes(folder.root() / "book.txt", chapteredBook());
        test::writeBytes(folder.root() / "Wenlark.ini", "[Wind]\r\nS=3\r\nX=40\r\nY=30\r\nW=900\r\nH=700\r\n");
        window = std::make_unique<ReaderWindow>(QString::fromStdString(folder.root().string() + "/"));
        window->reportUnattended();
        EXPECT_TRUE(window->startUp().ok());
        window->showWithBook(QString::fromStdString((folder.root() / "book.txt").string()));
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        EXPECT_TRUE(state().FileLoaded);
    }

    ~ReaderWindowInputTest() override { window->shutDown(); }

    template <typename Widget = QWidget>
    Widget* control(const char* name)
    {
        auto* found = window->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    const ReadingState& state() const { return window->readingState(); }
    void key(Qt::Key which) { QTest::keyClick(window->windowHandle(), which); }

    void moveTo(QPoint at)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), window->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
    }

    bool pointerHidden() const { return window->cursor().shape() == Qt::BlankCursor; }

    test::ProgramFolder folder;
    std::unique_ptr<ReaderWindow> window;
};

TEST_F(ReaderWindowInputTest, AfterEveryWayOfHidingThePanelSpaceTurnsOnePage)
{
    struct Way {
        const char* name;
        std::function<void()> hide;
    };
    const Way ways[] = {
        {"S", [this] { key(Qt::Key_S); }},
        {"O", [this] { key(Qt::Key_O); }},
        {"Tab", [this] { key(Qt::Key_Tab); }},
        {"the close button", [this] { QTest::mouseClick(control("BitBtn1"), Qt::LeftButton); }},
        {"the side zone", [this] { QTest::mouseClick(control("HideShow"), Qt::LeftButton, {}, QPoint(30, 100)); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        key(Qt::Key_S);
        ASSERT_TRUE(window->panelShown());
        way.hide();
        ASSERT_FALSE(window->panelShown());
        const int nextLine = state().DrawLine;
        const int nextChar = state().DrawChar;
        key(Qt::Key_Space);
        EXPECT_EQ(state().PageLine, nextLine);
        EXPECT_EQ(state().PageChar, nextChar);
        EXPECT_FALSE(window->panelShown());
    }
}

TEST_F(ReaderWindowInputTest, AMiddleClickOnTheCloseButtonIsNoClickOnThePage)
{
    key(Qt::Key_S);
    ASSERT_TRUE(window->panelShown());
    QTest::mouseClick(control("BitBtn1"), Qt::MiddleButton);
    EXPECT_FALSE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(state().FullScreen);
    EXPECT_TRUE(window->panelShown());
}

TEST_F(ReaderWindowInputTest, TheWindowHintIsThereFromTheStart)
{
    EXPECT_EQ(window->toolTip(), QStringLiteral("中键全屏"));
    const QPoint onPage(700, 600);
    QHelpEvent overPage(QEvent::ToolTip, onPage, window->mapToGlobal(onPage));
    QApplication::sendEvent(window.get(), &overPage);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("中键全屏"));
    QToolTip::hideText();
}

TEST_F(ReaderWindowInputTest, TheKeyHintDoesNotShowOverThePanelsTabs)
{
    window->setToolTip(QStringLiteral("S:设置面板")); // as the pointer timer sets it
    key(Qt::Key_S);
    QTabBar* tabs = control<QTabWidget>("PageControl1")->tabBar();
    const QPoint onTab = tabs->tabRect(2).center();
    QHelpEvent overTab(QEvent::ToolTip, onTab, tabs->mapToGlobal(onTab));
    QApplication::sendEvent(tabs, &overTab);
    EXPECT_TRUE(QToolTip::text().isEmpty()) << QToolTip::text().toStdString();
    QToolTip::hideText();
}

TEST_F(ReaderWindowInputTest, AJumpIntoTheTopZoneLeavesThePointerShown)
{
    moveTo(QPoint(20, 300));
    moveTo(QPoint(20, 30)); // a jump of 270 pixels into the zone near the bar
    ASSERT_TRUE(state().BarActive);
    // Longer than the delay that jump would have set.
    QTest::qWait(kPointerDelayAtStart + 300 + 270 + 400);
    EXPECT_FALSE(pointerHidden());

    // Leaving the zone starts the timer again, and the pointer hides.
    moveTo(QPoint(20, 300));
    EXPECT_FALSE(state().BarActive);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pointerHidden(); }, 10000));
}

TEST_F(ReaderWindowInputTest, FullScreenKeysKeepTheRunningPointerCount)
{
    // The pointer jumps to the middle of the page, away from the side zones
    // (which stop the timer while it is over them), and rests. F11 and Esc
    // start the running timer again, which must not restart its count.
    QCursor::setPos(window->mapToGlobal(QPoint(450, 350)));
    const int delay = kPointerDelayAtStart + 450 + 350; // that first move was a jump
    QTest::qWait(delay / 2);
    key(Qt::Key_F11);
    ASSERT_TRUE(state().FullScreen);
    key(Qt::Key_Escape);
    ASSERT_FALSE(state().FullScreen);
    QTest::qWait(delay / 2 + 400);
    EXPECT_TRUE(pointerHidden());
}

// A start with a book builds no panel; the first S builds it showing the
// live values, the slot's frame and the background's colours.
TEST_F(ReaderWindowInputTest, ThePanelIsBuiltWhenFirstShownAndShowsTheLiveState)
{
    EXPECT_EQ(window->findChild<QTabWidget*>(QStringLiteral("PageControl1")), nullptr);
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("BitBtn1")), nullptr);
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("EditLineSpac")), nullptr);
    ASSERT_NE(window->findChild<QWidget*>(QStringLiteral("HideShow")), nullptr); // the zones are there at once

    key(Qt::Key_Equal); // a line spacing step before the panel exists
    key(Qt::Key_2);     // and a switch to slot 2
    ASSERT_EQ(state().StyleIndex, 2);
    key(Qt::Key_S);
    ASSERT_TRUE(window->panelShown());
    auto* lineSpacing = control<QLineEdit>("EditLineSpac");
    ASSERT_NE(lineSpacing, nullptr);
    EXPECT_EQ(lineSpacing->text(), QString::number(state().LineSpacing));
    EXPECT_EQ(control("Bevel1")->geometry(), QRect(130, 35, 70, 70)); // around slot 2's thumbnail
    EXPECT_EQ(control("FileListBox1")->palette().color(QPalette::Base), toQColor(state().BackColour));
    EXPECT_EQ(control("FileListBox1")->palette().color(QPalette::Text), toQColor(state().TextColour));
    EXPECT_EQ(window->wheelTarget(), WheelTarget::PageControl1);
}

// A start with a book makes the search bar and the key sheet as empty
// frames; "/" and F1 fill them, in the colours the page had meanwhile.
TEST_F(ReaderWindowInputTest, TheSearchBarAndTheKeySheetAreFilledWhenFirstOpened)
{
    ASSERT_NE(window->findChild<QWidget*>(QStringLiteral("SearchBar")), nullptr);
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("SearchWord")), nullptr);
    EXPECT_EQ(window->findChild<QListView*>(QStringLiteral("SearchHits")), nullptr);
    ASSERT_NE(window->findChild<QWidget*>(QStringLiteral("KeySheet")), nullptr);
    EXPECT_TRUE(window->findChildren<QLabel*>(QStringLiteral("KeySheetKeys")).isEmpty());

    // F3 and Shift+F3 before any search find no hit: the page stays, and the bar stays shut.
    key(Qt::Key_Space);
    const int line = state().PageLine;
    ASSERT_GT(line, 0);
    key(Qt::Key_F3);
    QTest::keyClick(window->windowHandle(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(state().PageLine, line);
    EXPECT_FALSE(control("SearchBar")->isVisible());

    key(Qt::Key_2); // the page's colours change before either is filled
    ASSERT_EQ(state().StyleIndex, 2);
    const QColor background = toQColor(state().BackColour);
    const QColor muted = toQColor(state().MutedColour);
    const QColor text = toQColor(state().TextColour);

    key(Qt::Key_Slash);
    auto* word = control<QLineEdit>("SearchWord");
    ASSERT_NE(word, nullptr);
    EXPECT_TRUE(word->isVisible());
    EXPECT_TRUE(word->hasFocus());
    EXPECT_EQ(word->palette().color(QPalette::Base), muted);
    EXPECT_EQ(word->palette().color(QPalette::Text), text);
    EXPECT_EQ(control("SearchHits")->palette().color(QPalette::Base), background);
    EXPECT_EQ(control<QLabel>("SearchScope")->text(), QStringLiteral("本书"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(word->isVisible());

    key(Qt::Key_F1);
    ASSERT_TRUE(control("KeySheet")->isVisible());
    EXPECT_FALSE(window->findChildren<QLabel*>(QStringLiteral("KeySheetKeys")).isEmpty());
    const QList<QLabel*> titles = window->findChildren<QLabel*>(QStringLiteral("KeySheetTitle"));
    ASSERT_FALSE(titles.isEmpty());
    for (const QLabel* title : titles) {
        EXPECT_EQ(title->palette().color(QPalette::Window), muted) << title->text().toStdString();
        EXPECT_EQ(title->palette().color(QPalette::WindowText), text) << title->text().toStdString();
    }
    EXPECT_EQ(control<QLabel>("KeySheetCaption")->palette().color(QPalette::WindowText), text);
    key(Qt::Key_Escape);
    EXPECT_FALSE(control("KeySheet")->isVisible());
}

TEST_F(ReaderWindowInputTest, AClickOnTheAutomaticBookmarksRedrawsTheBarAtOnce)
{
    ASSERT_FALSE(state().SubLabels.empty());
    key(Qt::Key_S);
    control<QTabWidget>("PageControl1")->setCurrentIndex(3);
    auto* automatic = control<QAbstractButton>("CheckBoxAutoLab");
    ASSERT_TRUE(automatic->isChecked());
    const QRect bar(0, 0, window->width(), PageNumberBand);
    const QImage withTicks = window->grab(bar).toImage();
    QTest::mouseClick(automatic, Qt::LeftButton);
    ASSERT_FALSE(automatic->isChecked());
    EXPECT_NE(window->grab(bar).toImage(), withTicks);
    QTest::mouseClick(automatic, Qt::LeftButton);
    EXPECT_EQ(window->grab(bar).toImage(), withTicks);
}

} // namespace
} // namespace wenlark
