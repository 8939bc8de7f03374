/*
 * Tests the reading window's settings panel through Qt's test tools, with gtest running each case.
 * Every test gets a fixture that writes two text books and one picture into a fresh program
 * folder. It then starts the window with no book, so the panel opens on the book list, and sends
 * Qt warnings into a global list. The destructor restores the earlier message handler and shuts
 * the window down. Tests find controls by object name, drive them with synthetic enter, move,
 * wheel, mouse and key events, and check the reading state, wheel target, focus, geometry,
 * rendered pixels and the ini file in the folder.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSlider>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

#include "app/ReaderWindow.h"
#include "style/JpegFixtures.h"

namespace wenlark {
namespace {

// The warnings the window writes instead of showing message boxes.
QStringList g_warnings;
// Keeps only warning-level messages; every other type is dropped here and not passed on to the
// handler that was installed before.
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Tests clear the list right before the step they check, so a match comes from that step and
    // not from earlier activity.
    if (type == QtWarningMsg)
        g_warnings << message;
}

// A real reading window on a program folder of its own, started without a
// book: the panel is open on the book list, as a new user finds it.
class SettingsPanelTest : public ::testing::Test {
protected:
    SettingsPanelTest()
    {
        // Book files are written with CRLF line ends into the folder root, where the book list
        // reads them.
        test::writeBytes(folder.root() / "guide.txt", "第一章\r\n天下大势，分久必合，合久必分。\r\n");
        test::writeBytes(folder.root() / "second.txt", "第二本书的第一行。\r\n第二行。\r\n");
        // The picture holds the same bytes as slot 3's picture, so a later byte comparison can
        // tell which file a slot took.
        test::writeBytes(folder.pictures() / "sea.jpg", test::ProgramFolder::slotJpeg(3));
        // The folder path is passed with a trailing slash appended.
        window = std::make_unique<ReaderWindow>(QString::fromStdString(folder.root().string() + "/"));
        window->reportUnattended();
        // A failed start is recorded as a non-fatal failure, so the test body still runs against
        // whatever state the window reached.
        EXPECT_TRUE(window->startUp().ok());
        window->showWithBook(QString());
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The handler goes in only after start-up, so warnings raised while starting are not
        // recorded.
        previousHandler = qInstallMessageHandler(recordWarning);
        g_warnings.clear();
    }

    ~SettingsPanelTest() override
    {
        // The handler is restored before shutDown, so warnings raised during shutdown go to the
        // earlier handler, not to the list.
        qInstallMessageHandler(previousHandler);
        window->shutDown();
    }

    // Searches the whole window tree by object name. A miss records a non-fatal failure tagged
    // with the name and returns nullptr, so callers that dereference the result must guard it or
    // assert first.
    template <typename Widget = QWidget>
    Widget* control(const char* name)
    {
        auto* found = window->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Returns a reference to the window's live state, so each read sees the values at that moment.
    const ReadingState& state() const { return window->readingState(); }

    void enter(QWidget* widget)
    {
        // The enter event is sent straight to the widget at its local point (1, 1); the real
        // pointer does not move.
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(widget, &event);
    }

    // A pointer move with no button, as the pointer resting over the panel sends it.
    void moveOver(QWidget* widget, QPoint at)
    {
        // Carries both the local point and its global mapping, since handlers may read either one.
        QMouseEvent event(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // Reads the settings file from disk on each call, so a test can take a snapshot and compare it
    // with a later read.
    std::string iniText() const { return test::readBytes(folder.root() / "Wenlark.ini"); }

    test::ProgramFolder folder;
    std::unique_ptr<ReaderWindow> window;
    QtMessageHandler previousHandler = nullptr;
};

// Each row checks only the fields it sets. A null place skips geometry, which suits labels whose
// position follows their box. A null hint skips the tooltip, while an empty hint requires an empty
// tooltip.
TEST_F(SettingsPanelTest, ControlsStandAtTheirPlacesWithTheirCaptionsAndHints)
{
    struct Row {
        const char* name;
        QRect place; // inside its page, or its group
        const char* caption;
        const char* hint;
    };
    // clang-format off
    const Row rows[] = {
        {"FileListBox1", {38, 38, 353, 240}, nullptr, "单击打开"},
        {"LabelNotes", {152, 294, 121, 16}, "注：窗体接受文件拖放", nullptr},
        {"Image1", {45, 37, 66, 66}, nullptr, "1"},
        {"Image4", {316, 37, 66, 66}, nullptr, "4"},
        {"Image10", {132, 213, 66, 66}, nullptr, "0"},
        {"Image12", {316, 213, 66, 66}, nullptr, ""}, // no key selects slot 12
        {"ButtonFont", {85, 61, 116, 30}, "字  体", nullptr},
        {"LabeledEditFontSize", {288, 64, 57, 24}, nullptr, "滚轮可调节"},
        {"LabeledEditFontSizeLabel", {}, "字号：", "调节热键是 [　]"},
        {"GroupBoxRender", {85, 140, 260, 129}, "渲染：", nullptr},
        {"FontEngine1", {54, 30, 65, 33}, "朴素", nullptr},
        {"FontEngine2", {162, 27, 65, 33}, "丰润", nullptr},
        {"FontEngine3", {54, 80, 65, 33}, "瘦俏", nullptr},
        {"CheckBoxContrast", {160, 84, 65, 25}, "柔光", nullptr},
        {"RadioGroupSideSpace", {64, 56, 305, 105}, "边距：", nullptr},
        {"TrackBarSpace", {112, 54, 220, 21}, nullptr, nullptr},
        {"ChkBoxTopSpace", {271, 103, 94, 25}, "抬头留白", nullptr},
        {"Label2_1", {}, "字间距：　　　%", nullptr},
        {"EditWordSpace", {140, 189, 40, 24}, nullptr, "滚轮可调节"},
        {"ChkPageNumbShow", {271, 190, 94, 25}, "显示页码", nullptr},
        {"Label2_2", {}, "行间距：　　　%", "调节热键是＋－＝"},
        {"EditLineSpac", {140, 246, 40, 24}, nullptr, "滚轮可调节"},
        {"CheckBoxAutoLab", {271, 245, 94, 25}, "智能标签", nullptr},
        {"LabeledEditBrightness", {198, 31, 40, 24}, nullptr, "滚轮可调节"},
        {"LabeledEditBrightnessLabel", {}, "亮度调整：( ±10 )", "调节热键：E、C、D"},
        {"FileListBox2", {48, 76, 329, 213}, nullptr, "单击更改背景"},
        {"RadioGroupPicTile", {269, 3, 105, 94}, "拼贴方式：", nullptr},
    };
    // clang-format on
    for (const Row& row : rows) {
        // Tags every failure inside the loop with the row's control name.
        SCOPED_TRACE(row.name);
        QWidget* widget = control(row.name);
        // The lookup failure is already reported; skipping the row avoids a null dereference.
        if (!widget)
            continue;
        // A default QRect is null, so the label rows written as {} never check geometry.
        if (!row.place.isNull()) {
            EXPECT_EQ(widget->geometry(), row.place);
        }
        if (row.hint) {
            EXPECT_EQ(widget->toolTip(), QString::fromUtf8(row.hint));
        }
        if (!row.caption)
            continue;
        // The caption comes from a label's text, a button's text or a group box's title; any other
        // widget kind yields an empty caption, so a row with a caption must name one of these
        // three.
        QString caption;
        if (auto* label = qobject_cast<QLabel*>(widget))
            caption = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            caption = button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            caption = group->title();
        EXPECT_EQ(caption, QString::fromUtf8(row.caption));
    }

    auto* panel = control<QTabWidget>("PageControl1");
    ASSERT_NE(panel, nullptr);
    // The panel size is exact; the centring check below uses the same 438 by 345.
    EXPECT_EQ(panel->size(), QSize(438, 345));
    const QStringList tabs = {" 文 件 ", " 风 格 ", " 字 符 ", " 排 版 ", " 底 纹 "};
    ASSERT_EQ(panel->count(), tabs.size());
    for (int index = 0; index < panel->count(); ++index) {
        EXPECT_EQ(panel->tabText(index), tabs[index]);
        EXPECT_TRUE(panel->tabToolTip(index).isEmpty());
        // Pages are named TabSheet0 to TabSheet4 in tab order.
        EXPECT_EQ(panel->widget(index)->objectName(), QStringLiteral("TabSheet%1").arg(index));
    }
    // Centred, with the close button at its top-right corner.
    EXPECT_EQ(panel->pos(), QPoint((window->width() - 438) / 2, (window->height() - 345) / 2));
    QWidget* closer = control("BitBtn1");
    // The closer's geometry is compared in the same parent coordinates as the panel. Its right
    // edge meets the panel's right edge: x = panel x + 438 − 28.
    EXPECT_EQ(closer->geometry(), QRect(panel->x() + 438 - 28, panel->y(), 28, 24));
    // Visibility is judged relative to the panel, so the result does not depend on whether the
    // window itself is on screen.
    EXPECT_FALSE(control("RadioGroupPicTile")->isVisibleTo(panel));
    // The frame is 2 pixels larger on each side than Image1 at (45, 37, 66, 66): 45 − 2 = 43, 37 −
    // 2 = 35 and 66 + 4 = 70.
    EXPECT_EQ(control("Bevel1")->geometry(), QRect(43, 35, 70, 70)); // around slot 1's thumbnail
}

TEST_F(SettingsPanelTest, TheFirstStartOpensOnTheBookListWithTheFocusInIt)
{
    // The first start leaves the panel shown with the book list focused, so keys go to the list
    // without a click.
    EXPECT_TRUE(window->panelShown());
    auto* books = control<QListWidget>("FileListBox1");
    EXPECT_EQ(QApplication::focusWidget(), books);
    QStringList listed;
    for (int row = 0; row < books->count(); ++row)
        listed << books->item(row)->text();
    // The folder entry comes first, followed by the two books written by the fixture.
    EXPECT_EQ(listed, (QStringList{"[Jpg]", "guide.txt", "second.txt"}));

    // End and Enter open the last book, and the title follows.
    QTest::keyClick(books, Qt::Key_End);
    QTest::keyClick(books, Qt::Key_Return);
    // Loading is checked in the state, the book name and the window title.
    EXPECT_TRUE(state().FileLoaded);
    EXPECT_EQ(state().BookName, u"second.txt");
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("second.txt")));

    // A folder entry opens nothing; the open book is closed all the same.
    QTest::mouseClick(books->viewport(), Qt::LeftButton, {}, books->visualItemRect(books->item(0)).center());
    // Clicking row 0, the folder entry, leaves no book loaded.
    EXPECT_FALSE(state().FileLoaded);
}

// Each row names a control, the wheel target that entering it must set, and whether entering also
// moves the focus to it.
TEST_F(SettingsPanelTest, EnteringAControlMakesItTheWheelTarget)
{
    struct Row {
        const char* name;
        WheelTarget target;
        bool takesFocus;
    };
    // clang-format off
    const Row rows[] = {
        {"FileListBox1", WheelTarget::FileListBox1, true},
        {"FileListBox2", WheelTarget::FileListBox2, true},
        {"LabeledEditFontSize", WheelTarget::LabeledEditFontSize, true},
        {"EditLineSpac", WheelTarget::EditLineSpac, true},
        {"EditWordSpace", WheelTarget::EditWordSpace, true},
        {"LabeledEditBrightness", WheelTarget::LabeledEditBrightness, true},
        {"ChkBoxTopSpace", WheelTarget::ChkBoxHalfPage, true}, // the names the data has always used
        {"ChkPageNumbShow", WheelTarget::ChkPageNubShow, true},
        {"CheckBoxAutoLab", WheelTarget::CheckBoxAutoLab, true},
        {"CheckBoxContrast", WheelTarget::CheckBoxContrast, true},
        {"FontEngine2", WheelTarget::FontEngine2, false},
        {"BitBtn1", WheelTarget::BitBtn1, true},
    };
    // clang-format on
    auto* panel = control<QTabWidget>("PageControl1");
    // Each row first shows the page that holds the control, then parks the focus on the closer,
    // then enters the control.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* widget = control(row.name);
        // Only a control on the shown page can take the focus.
        for (int index = 0; index < panel->count(); ++index) {
            // Only one page can be an ancestor, so at most one index is set for each row.
            if (panel->widget(index)->isAncestorOf(widget))
                panel->setCurrentIndex(index);
        }
        // With the focus parked on the closer, a focus change after enter can only come from the
        // enter event.
        control("BitBtn1")->setFocus();
        enter(widget);
        EXPECT_EQ(window->wheelTarget(), row.target);
        // FontEngine2 changes the wheel target but must not take the focus.
        EXPECT_EQ(QApplication::focusWidget() == widget, row.takesFocus);
    }

    // The focus entering the book page names the page; the list's own name replaces it.
    panel->setCurrentIndex(0);
    control("BitBtn1")->setFocus();
    enter(control("FileListBox1"));
    EXPECT_EQ(window->wheelTarget(), WheelTarget::FileListBox1);
    control("BitBtn1")->setFocus();
    // The label does not take focus as built; giving it StrongFocus lets the focus reach the page
    // without landing on a named control.
    control("LabelNotes")->setFocusPolicy(Qt::StrongFocus);
    control("LabelNotes")->setFocus();
    // Focus inside the book page but on no named control targets the page itself.
    EXPECT_EQ(window->wheelTarget(), WheelTarget::TabSheet0);

    panel->setCurrentIndex(3);
    // setFocus alone, with no enter event, also updates the wheel target.
    control("TrackBarSpace")->setFocus();
    EXPECT_EQ(window->wheelTarget(), WheelTarget::TrackBarSpace);
}

// Each row pairs a page with the box that the page's empty area stands for.
TEST_F(SettingsPanelTest, ThePagesFreeAreaTargetsItsBox)
{
    struct Row {
        int page;
        const char* box;
        WheelTarget target;
    };
    const Row rows[] = {
        {2, "LabeledEditFontSize", WheelTarget::LabeledEditFontSize},
        {3, "EditLineSpac", WheelTarget::EditLineSpac},
        {4, "LabeledEditBrightness", WheelTarget::LabeledEditBrightness},
    };
    // Pages 2, 3 and 4 each have a free area that stands for one box.
    auto* panel = control<QTabWidget>("PageControl1");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.box);
        panel->setCurrentIndex(row.page);
        QWidget* page = panel->widget(row.page);
        control("BitBtn1")->setFocus();
        // The point 5 pixels in from the bottom-left corner is empty on each of these pages, so
        // the move lands on the page widget itself.
        moveOver(page, QPoint(5, page->height() - 5)); // a corner with nothing in it
        EXPECT_EQ(window->wheelTarget(), row.target);
        // A move over the free area both sets the target and moves the focus into the box.
        EXPECT_EQ(QApplication::focusWidget(), control(row.box));
    }
    // A box's caption, its "%" included, belongs to its box; over another
    // control is not over the page.
    panel->setCurrentIndex(3);
    // The focus starts on a checkbox, so a focus change proves the move over the caption caused
    // it.
    control("ChkBoxTopSpace")->setFocus();
    moveOver(control("Label2_1"), QPoint(2, 2));
    EXPECT_EQ(QApplication::focusWidget(), control("EditWordSpace"));
    EXPECT_EQ(window->wheelTarget(), WheelTarget::EditWordSpace);
    // Both the left end and the right end of the caption, where the "%" sits, count as the box.
    moveOver(control("Label2_1"), QPoint(control("Label2_1")->width() - 2, 2));
    EXPECT_EQ(window->wheelTarget(), WheelTarget::EditWordSpace);
    moveOver(control("Label2_2"), QPoint(2, 2));
    EXPECT_EQ(QApplication::focusWidget(), control("EditLineSpac"));
    EXPECT_EQ(window->wheelTarget(), WheelTarget::EditLineSpac);
    // A move over a checkbox keeps the focus where it is.
    control("ChkBoxTopSpace")->setFocus();
    moveOver(control("ChkBoxTopSpace"), QPoint(2, 2));
    EXPECT_EQ(QApplication::focusWidget(), control("ChkBoxTopSpace"));
    // The point (150, 90) lies inside the margin group, another control, so the focus stays on the
    // checkbox.
    moveOver(control("RadioGroupSideSpace"), QPoint(150, 90));
    EXPECT_EQ(QApplication::focusWidget(), control("ChkBoxTopSpace"));
}

// Text typed into the line-spacing box is filtered to digits, stripped of leading zeros and held
// inside the range, and each accepted value updates the state right away.
TEST_F(SettingsPanelTest, TheLineSpacingBoxTakesDigitsAndHoldsItsRange)
{
    auto* panel = control<QTabWidget>("PageControl1");
    panel->setCurrentIndex(3);
    auto* box = control<QLineEdit>("EditLineSpac");
    struct Case {
        const char* typed;
        const char* shown;
        int lineSpacing;
    };
    // Each case replaces the whole text, then checks both what the box shows and the stored value.
    const Case cases[] = {
        {"150", "100", 100}, // beyond the range: held, and the box shows it
        {"007", "7", 7},
        {"3x5", "35", 35}, // only digits are typed
        {"-20", "20", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        enter(box);
        // Selecting all makes the typed text replace the old value instead of adding to it.
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(state().LineSpacing, c.lineSpacing);
    }

    // Emptied, the box cannot be read: the error, and the setting stays.
    box->selectAll();
    // The box is set to a known value of 9 first, so the check below can see that emptying it
    // changed nothing.
    QTest::keyClicks(box, QStringLiteral("9"));
    // Cleared right before the backspace, so only that key's warning is examined.
    g_warnings.clear();
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_TRUE(box->text().isEmpty());
    // An empty box cannot be read, so the stored spacing keeps its last good value, 9.
    EXPECT_EQ(state().LineSpacing, 9);
    // On failure, every recorded warning is printed, one per line.
    EXPECT_TRUE(g_warnings.contains(QStringLiteral("'' is not a valid integer value.")))
        << g_warnings.join('\n').toStdString();
}

// The automatic-bookmark checkbox is enabled only while the page-number box is checked; each click
// on the page numbers flips both.
TEST_F(SettingsPanelTest, ThePageNumberLineEnablesTheAutomaticBookmarks)
{
    auto* panel = control<QTabWidget>("PageControl1");
    panel->setCurrentIndex(3);
    auto* pageNumbers = control<QAbstractButton>("ChkPageNumbShow");
    QWidget* automatic = control("CheckBoxAutoLab");
    // The test relies on page numbers being on at start; if they are off, the clicks below would
    // check the opposite states.
    ASSERT_TRUE(pageNumbers->isChecked());
    EXPECT_TRUE(automatic->isEnabled());
    QTest::mouseClick(pageNumbers, Qt::LeftButton);
    EXPECT_FALSE(automatic->isEnabled());
    QTest::mouseClick(pageNumbers, Qt::LeftButton);
    EXPECT_TRUE(automatic->isEnabled());
}

// Writing the settings file is tied only to hiding the panel; showing it and changing a control
// write nothing.
TEST_F(SettingsPanelTest, ShowingSavesNothingAndHidingSavesOnce)
{
    auto* panel = control<QTabWidget>("PageControl1");
    panel->setCurrentIndex(3);
    auto* margin = control<QSlider>("TrackBarSpace");
    // The first toggle hides the panel and saves, so the snapshot taken next already includes the
    // start-up values.
    window->togglePanel(); // hidden: saved
    EXPECT_EQ(window->wheelTarget(), WheelTarget::Form1);
    EXPECT_FALSE(window->panelShown());

    // This snapshot is the baseline; any later write would show up as a difference.
    const std::string beforeShowing = iniText();
    window->togglePanel();
    EXPECT_TRUE(window->panelShown());
    EXPECT_EQ(window->wheelTarget(), WheelTarget::PageControl1);
    // Showing again sets the target to the panel and leaves the file byte-for-byte the same.
    EXPECT_EQ(iniText(), beforeShowing);

    // setValue goes through the slider's own value path, the same one a drag or a key uses, and
    // still writes nothing.
    margin->setValue(120); // as a drag or a key on the slider would
    EXPECT_EQ(iniText(), beforeShowing);
    window->togglePanel();
    // Only the hide writes the new margin, saved under the key PageSpace01.
    EXPECT_NE(iniText().find("PageSpace01=120"), std::string::npos);
    EXPECT_EQ(window->wheelTarget(), WheelTarget::Form1);
}

// The picture list shows only sea.jpg, so the folder's slot pictures are not offered as choices.
TEST_F(SettingsPanelTest, ThePictureListOffersOnlyTheOtherPictures)
{
    auto* pictures = control<QListWidget>("FileListBox2");
    ASSERT_EQ(pictures->count(), 1);
    EXPECT_EQ(pictures->item(0)->text(), QStringLiteral("sea.jpg"));

    // A click makes it the current slot's picture file; the other slots keep theirs.
    auto* panel = control<QTabWidget>("PageControl1");
    panel->setCurrentIndex(4);
    // The click happens with the picture page shown and slot 1 current.
    QTest::mouseClick(pictures->viewport(), Qt::LeftButton, {}, pictures->visualItemRect(pictures->item(0)).center());
    // Slot 1's file now holds sea.jpg's bytes, which are slot 3's content, while slot 2's file is
    // unchanged.
    EXPECT_EQ(test::readBytes(folder.pictures() / "Style1.jpeg"), test::ProgramFolder::slotJpeg(3));
    EXPECT_EQ(test::readBytes(folder.pictures() / "Style2.jpeg"), test::ProgramFolder::slotJpeg(2));
}

// A thumbnail click sets the current slot, saves it at once, moves the frame and keeps the
// thumbnail drawn.
TEST_F(SettingsPanelTest, AThumbnailClickSwitchesTheSlotAndMovesTheFrame)
{
    auto* panel = control<QTabWidget>("PageControl1");
    panel->setCurrentIndex(1);
    QTest::mouseClick(control("Image11"), Qt::LeftButton);
    EXPECT_EQ(state().StyleIndex, 11);
    // Unlike panel controls, the slot is written without hiding the panel.
    EXPECT_NE(iniText().find("use=11"), std::string::npos);
    // Image11 sits at (229, 213) on the style page, so the frame moves to (227, 211).
    EXPECT_EQ(control("Bevel1")->pos(), QPoint(229 - 2, 213 - 2));
    auto* thumbnail = control<QLabel>("Image11");
    EXPECT_FALSE(thumbnail->pixmap().isNull());
}

TEST_F(SettingsPanelTest, AProgramChangeShowsInTheWidgetWithoutRunningItsHandlerAgain)
{
    // The key "=" steps the line-spacing box by 10 through the panel state;
    // the widget shows it, and the live value follows once.
    auto* box = control<QLineEdit>("EditLineSpac");
    const int before = state().LineSpacing;
    // The key goes to the window's QWindow, not to the box. The box then shows the new value, and
    // the value is capped at 70; for example, 65 becomes 70 and 50 becomes 60.
    QTest::keyClick(window->windowHandle(), Qt::Key_Equal);
    EXPECT_EQ(box->text().toInt(), state().LineSpacing);
    EXPECT_EQ(state().LineSpacing, std::min(before + 10, 70));
}

} // namespace
} // namespace wenlark

namespace wenlark {
namespace {

TEST_F(SettingsPanelTest, TheSideZonesToggleThePanelAndStayAtTheLeftEdge)
{
    // A start straight into full screen keeps the zones' designed left of -1.
    QWidget* hideShow = control("HideShow");
    // The two side zones sit one above the other, sharing a width of 64 and a left edge of −1.
    QWidget* comeBack = control("ComeBack");
    EXPECT_EQ(hideShow->geometry(), QRect(-1, 0, 64, 345));
    // ComeBack starts where HideShow ends, at y 345, which is HideShow's height.
    EXPECT_EQ(comeBack->geometry().topLeft(), QPoint(-1, 345));
    EXPECT_EQ(comeBack->width(), 64);
    // Its bottom must reach the window's last row, whatever the window height.
    EXPECT_GE(comeBack->geometry().bottom(), window->height() - 1); // down to the bottom edge
    EXPECT_EQ(hideShow->toolTip(), QStringLiteral("设置面板"));
    EXPECT_EQ(comeBack->toolTip(), QStringLiteral("＜"));
    EXPECT_TRUE(hideShow->isVisible());

    // Clicking a point inside the zone hides the panel, and the wheel target returns to the
    // window.
    QTest::mouseClick(hideShow, Qt::LeftButton, {}, QPoint(30, 100));
    EXPECT_FALSE(window->panelShown());
    EXPECT_EQ(window->wheelTarget(), WheelTarget::Form1);
    QTest::mouseClick(hideShow, Qt::LeftButton, {}, QPoint(30, 100));
    EXPECT_TRUE(window->panelShown());
    // The closer hides the panel as the zone does.
    QTest::mouseClick(control("BitBtn1"), Qt::LeftButton);
    EXPECT_FALSE(window->panelShown());
}


// WCAG's contrast ratio of two colours, 1 (the same) to 21 (black on white).
double contrast(QColor first, QColor second)
{
    // Relative luminance weights the linearised red, green and blue channels. Black gives 0 and
    // white gives 1, so black on white is 1.05 / 0.05 = 21.
    const auto luminance = [](QColor colour) {
        const auto linear = [](double component) {
            // Small channel values are scaled linearly; larger ones go through the 2.4 power
            // curve.
            return component <= 0.03928 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double a = luminance(first) + 0.05;
    const double b = luminance(second) + 0.05;
    // Dividing the larger value by the smaller makes the result independent of argument order and
    // never below 1.
    return std::max(a, b) / std::min(a, b);
}

// Sends a wheel notch to the window where the pointer is over the widget, as the system does.
void wheelOver(QWidget* window, QWidget* widget, int delta)
{
    // The event is aimed at the widget's centre, mapped into window coordinates, so Qt's own
    // routing decides which widget receives it.
    const QPoint at = widget->mapTo(window, widget->rect().center());
    // A delta of 120 is one notch; positive values turn away from the user and negative ones
    // towards the user.
    QWheelEvent event(QPointF(at), window->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->windowHandle(), &event);
}

// Once a wheel target is set, notches over other unfocused widgets step the target's value. They
// do not move the widget under the pointer, and they do not switch tabs.
TEST_F(SettingsPanelTest, AWheelNotchGoesToTheTargetAndTheFocusedControlOnly)
{
    auto* panel = control<QTabWidget>("PageControl1");
    auto* margin = control<QSlider>("TrackBarSpace");
    panel->setCurrentIndex(3);
    QWidget* page = panel->widget(3);
    // The move over the free area sets the target to line spacing without clicking anything.
    moveOver(page, QPoint(5, page->height() - 5)); // the free area: the line spacing
    ASSERT_EQ(window->wheelTarget(), WheelTarget::EditLineSpac);
    const int spacing = state().LineSpacing;
    const int space = margin->value();

    struct Row {
        const char* over;
        QWidget* widget;
    };
    const Row rows[] = {
        {"the margin slider", margin},
        {"the tab bar", panel->tabBar()},
    };
    // Counts notches sent so far, so the expected spacing grows by 10 for each: spacing + 10, then
    // spacing + 20.
    int notches = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.over);
        wheelOver(window.get(), row.widget, 120);
        ++notches;
        EXPECT_EQ(state().LineSpacing, spacing + 10 * notches);
        EXPECT_EQ(margin->value(), space);
        EXPECT_EQ(panel->currentIndex(), 3);
    }

    // A focused slider moves, wherever the pointer is.
    margin->setFocus();
    // A notch towards the user over the tab bar moves the focused slider, and the current tab
    // still stays at 3.
    wheelOver(window.get(), panel->tabBar(), -120);
    EXPECT_NE(margin->value(), space);
    EXPECT_EQ(panel->currentIndex(), 3);
}

// With the font size at s, one notch down sets both the box and the size in use to s − 1. Down
// then moves only the box, to s − 2, and Up brings the box back to s − 1. The size in use stays at
// s − 1 throughout.
TEST_F(SettingsPanelTest, AWheelStepDownOfTheFontSizeIsTheSizeInUseAKeyStepOnlyTheBox)
{
    // The wheel carries a step down of the font-size box into the size the
    // page uses; Left, Up and Page Up (or W, Right, Down) step the box alone.
    auto* panel = control<QTabWidget>("PageControl1");
    panel->setCurrentIndex(2);
    auto* box = control<QLineEdit>("LabeledEditFontSize");
    // Entering the box makes it the wheel target, which the assert below checks before any notch
    // is sent.
    enter(box);
    ASSERT_EQ(window->wheelTarget(), WheelTarget::LabeledEditFontSize);
    const int size = state().FontSize;
    ASSERT_EQ(box->text(), QString::number(size));

    wheelOver(window.get(), box, -120); // towards the user: down
    EXPECT_EQ(box->text(), QString::number(size - 1));
    EXPECT_EQ(state().FontSize, size - 1);

    // Keys are sent to the window handle, not to the box, so the window's key handling does the
    // stepping.
    QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(box->text(), QString::number(size - 2));
    EXPECT_EQ(state().FontSize, size - 1);

    QTest::keyClick(window->windowHandle(), Qt::Key_Up);
    EXPECT_EQ(box->text(), QString::number(size - 1));
    EXPECT_EQ(state().FontSize, size - 1);
}

// Each click is checked on screen, since the other item must be unchecked, and then in the file
// after a hide saves it.
TEST_F(SettingsPanelTest, AClickOnAMarginChoiceIsTheChoiceStored)
{
    // The file holds the item + 1: 1 the margins set the width, 2 a column of 25 characters.
    auto* panel = control<QTabWidget>("PageControl1");
    struct Case {
        const char* clicked;
        const char* other;
        const char* stored;
    };
    const Case cases[] = {
        {"RadioGroupSideSpaceItem1", "RadioGroupSideSpaceItem0", "SideSpacing01=2"},
        {"RadioGroupSideSpaceItem0", "RadioGroupSideSpaceItem1", "SideSpacing01=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked);
        panel->setCurrentIndex(3);
        auto* clicked = control<QAbstractButton>(c.clicked);
        // Clicking item 1 must store 2 and clicking item 0 must store 1, so the stored value is
        // the item plus one.
        QTest::mouseClick(clicked, Qt::LeftButton);
        EXPECT_TRUE(clicked->isChecked());
        EXPECT_FALSE(control<QAbstractButton>(c.other)->isChecked());
        window->togglePanel(); // hidden: saved
        EXPECT_NE(iniText().find(c.stored), std::string::npos) << iniText();
        // The panel is shown again so the next case can click on page 3.
        window->togglePanel();
    }
}

// While a popup menu is open, arrow and Escape keys act on the menu and not on the box or the
// window.
TEST_F(SettingsPanelTest, KeysInAPopupMenuAreTheMenus)
{
    auto* panel = control<QTabWidget>("PageControl1");
    panel->setCurrentIndex(3);
    auto* box = control<QLineEdit>("EditLineSpac");
    enter(box);
    const int spacing = state().LineSpacing;
    // The frameless flag is recorded so the test can show that Escape did not toggle the window's
    // frame.
    const bool frameless = window->windowFlags() & Qt::FramelessWindowHint;

    QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box, &menuRequest);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    // If the menu has no window of its own, the keys go to the main window handle.
    QWindow* menuWindow = menu->windowHandle() ? menu->windowHandle() : window->windowHandle();
    QTest::keyClick(menuWindow, Qt::Key_Down);
    QTest::keyClick(menuWindow, Qt::Key_Down);
    // Two Down presses move within the menu; the spacing, which would step on such keys, does not
    // change.
    EXPECT_EQ(state().LineSpacing, spacing);
    QTest::keyClick(menuWindow, Qt::Key_Escape); // closes the menu and nothing else
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(bool(window->windowFlags() & Qt::FramelessWindowHint), frameless);
    EXPECT_TRUE(window->panelShown());
    // After Escape, the menu is gone and the panel, the frame flag and the spacing are all
    // unchanged.
    EXPECT_EQ(state().LineSpacing, spacing);
}

// After a tab click, the focus stays off the brightness box. A digit then switches the slot and is
// not typed into the box.
TEST_F(SettingsPanelTest, AfterATabClickADigitSwitchesTheSlotAndTypesNothing)
{
    auto* panel = control<QTabWidget>("PageControl1");
    ASSERT_EQ(QApplication::focusWidget(), control("FileListBox1"));
    QTabBar* tabs = panel->tabBar();
    // The click lands at the centre of tab 4, the picture page.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
    ASSERT_EQ(panel->currentIndex(), 4);
    auto* brightness = control<QLineEdit>("LabeledEditBrightness");
    EXPECT_NE(QApplication::focusWidget(), brightness);

    QTest::keyClick(window->windowHandle(), Qt::Key_3);
    EXPECT_EQ(state().StyleIndex, 3);
    // The box still shows 0 after the key, so the 3 was not typed into it.
    EXPECT_EQ(brightness->text(), QStringLiteral("0"));
    EXPECT_EQ(state().Brightness, 0);

    // The pointer on the page's free area names the box; a click there keeps the focus in it.
    QWidget* page = panel->widget(4);
    const QPoint corner(5, page->height() - 5);
    moveOver(page, corner);
    // Clicking the same free-area point keeps the focus in the brightness box.
    QTest::mouseClick(page, Qt::LeftButton, {}, corner);
    EXPECT_EQ(QApplication::focusWidget(), brightness);
}

// Slot 3 is given brightness 4 before switching away, so the frame's move to slot 1 is checked
// across slots with different brightness.
TEST_F(SettingsPanelTest, ASwitchToASlotOfAnotherBrightnessMovesTheFrame)
{
    auto* panel = control<QTabWidget>("PageControl1");
    panel->setCurrentIndex(1);
    QTest::mouseClick(control("Image3"), Qt::LeftButton);
    ASSERT_EQ(state().StyleIndex, 3);
    panel->setCurrentIndex(4);
    auto* brightness = control<QLineEdit>("LabeledEditBrightness");
    enter(brightness);
    brightness->selectAll();
    // Typing replaces the selected text, so the brightness becomes exactly 4.
    QTest::keyClicks(brightness, QStringLiteral("4"));
    ASSERT_EQ(state().Brightness, 4);

    panel->setCurrentIndex(1);
    QTest::mouseClick(control("Image1"), Qt::LeftButton); // slot 1 keeps brightness 0
    ASSERT_EQ(state().StyleIndex, 1);
    // Image1 sits at (45, 37), so the frame goes to (43, 35).
    EXPECT_EQ(control("Bevel1")->pos(), QPoint(45 - 2, 37 - 2));
}

// Each row samples two pixels from the widget's own grab, one on its outline and one on the ground
// beside it, and requires a contrast ratio of at least 3.
TEST_F(SettingsPanelTest, OnADarkSlotTheIndicatorsAndEditFramesStandOut)
{
    ASSERT_EQ(state().StyleIndex, 1); // a picture of grey 10: a dark background
    auto* panel = control<QTabWidget>("PageControl1");
    enum class Kind { Check, Radio, Edit };
    struct Row {
        int page;
        const char* name;
        Kind kind;
    };
    const Row rows[] = {
        {3, "CheckBoxAutoLab", Kind::Check}, {3, "RadioGroupSideSpaceItem1", Kind::Radio},
        {3, "EditLineSpac", Kind::Edit},     {2, "CheckBoxContrast", Kind::Check},
        {2, "FontEngine3", Kind::Radio},     {4, "LabeledEditBrightness", Kind::Edit},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        panel->setCurrentIndex(row.page);
        QWidget* widget = control(row.name);
        // The grab draws the widget as it looks on the current page with the current slot's
        // colours.
        const QImage shot = widget->grab().toImage();
        QPoint outline;
        QPoint ground;
        // For edit boxes, the outline is the frame pixel at x 0 and the ground is x 3, both at
        // mid-height.
        if (row.kind == Kind::Edit) {
            outline = QPoint(0, widget->height() / 2);
            ground = QPoint(3, widget->height() / 2);
        } else {
            QStyleOptionButton option;
            option.initFrom(widget);
            // The indicator rectangle comes from the widget's style, so the sample points follow
            // whatever style is in use.
            const QRect indicator =
                widget->style()->subElementRect(row.kind == Kind::Check ? QStyle::SE_CheckBoxIndicator
                                                                        : QStyle::SE_RadioButtonIndicator,
                                                &option, widget);
            // The ground sample lies 2 pixels above the indicator's top, so the top must be at
            // least 2 to keep it inside the image.
            ASSERT_GE(indicator.top(), 2);
            outline = QPoint(indicator.left(), indicator.center().y());
            ground = QPoint(indicator.center().x(), indicator.top() - 2);
        }
        EXPECT_GE(contrast(shot.pixelColor(outline), shot.pixelColor(ground)), 3.0)
            << shot.pixelColor(outline).name().toStdString() << " on " << shot.pixelColor(ground).name().toStdString();
    }
}

// Disabling the checkbox must change both its palette's text colour and its drawn pixels.
TEST_F(SettingsPanelTest, TheDisabledAutomaticBookmarksLookGreyed)
{
    auto* panel = control<QTabWidget>("PageControl1");
    panel->setCurrentIndex(3);
    QWidget* automatic = control("CheckBoxAutoLab");
    // The enabled image is grabbed before the click so the two drawings can be compared.
    const QImage enabled = automatic->grab().toImage();
    QTest::mouseClick(control("ChkPageNumbShow"), Qt::LeftButton);
    ASSERT_FALSE(automatic->isEnabled());
    const QPalette colours = automatic->palette();
    EXPECT_NE(colours.color(QPalette::Disabled, QPalette::WindowText),
              colours.color(QPalette::Active, QPalette::WindowText));
    EXPECT_NE(automatic->grab().toImage(), enabled);
}

TEST_F(SettingsPanelTest, TheFontButtonReadsOnALightAndADarkSlot)
{
    // Slot 5 gets a light 16 by 8 solid picture, so the loop can test one light and one dark slot.
    test::writeBytes(folder.pictures() / "Style5.jpeg", test::solidJpeg(16, 8, Rgb{235, 235, 230}));
    auto* panel = control<QTabWidget>("PageControl1");
    const QColor aqua(0, 255, 255);
    // Slot 5 is checked first, then slot 1, the dark slot set up by the fixture.
    for (int slot : {5, 1}) {
        SCOPED_TRACE(slot);
        panel->setCurrentIndex(1);
        QTest::mouseClick(control(QStringLiteral("Image%1").arg(slot).toLatin1().constData()), Qt::LeftButton);
        ASSERT_EQ(state().StyleIndex, slot);
        // The background's red channel separates the two: above 128 only for slot 5.
        EXPECT_EQ(state().BackColour.red > 128, slot == 5); // one light slot, one dark
        panel->setCurrentIndex(2);
        auto* button = control<QAbstractButton>("ButtonFont");
        // The button text is always aqua. Its luminance is about 0.787, so a ratio of 3 needs a
        // ground with luminance at most about 0.229; on the light slot, the button's own ground
        // must therefore be dark.
        EXPECT_EQ(button->palette().color(QPalette::ButtonText), aqua);
        const QImage shot = button->grab().toImage();
        // The ground pixel is taken 8 pixels in from the left edge at mid-height.
        const QColor ground = shot.pixelColor(8, button->height() / 2);
        EXPECT_GE(contrast(aqua, ground), 3.0) << ground.name().toStdString();
    }
}

} // namespace
} // namespace wenlark
