// The settings panel as the window sees it: its slide in and out, its place,
// the side zones at the left edge, and the actions its pages hand over.
#include <QCoreApplication>
#include <QFileDialog>
#include <QStyle>
#include <QThread>
#include <QToolButton>

#include "app/ChapterListView.h"
#include "app/KeySheet.h"
#include "app/QtConversions.h"
#include "app/ReaderWindow.h"
#include "app/panel/FileList.h"
#include "app/panel/FontDialog.h"
#include "app/panel/SettingsPanel.h"
#include "app/panel/SideZone.h"
#include "document/CharacterSets.h"
#include "document/BookChoice.h"
#include "layout/PaintPass.h"
#include "style/BackgroundChoice.h"
#include "style/PanelControls.h"
#include "style/StylePictures.h"
#include "style/StyleSwitch.h"

namespace wenlark {
namespace {

constexpr int kSlideSteps = 3;
constexpr int kSlidePauseWithoutBook = 22; // ms; with a book the repaints pace the slide
constexpr int kBookItemHeight = 22;
constexpr int kPictureItemHeight = 20;
constexpr int kZoneWidth = 64;
constexpr int kHideShowHeight = 345;
constexpr int kDesignedZoneLeft = -1;

} // namespace

void ReaderWindow::buildPanel()
{
    m_settingsPanel = new SettingsPanel(*this, this);
    m_settingsPanel->hide();
    m_panel.setDisplayUpdate([this](PanelControl control) { m_settingsPanel->showValue(control); });

    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(toQt(panelControlName(PanelControl::BitBtn1)));
    m_closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_closeButton->setFixedSize(28, 24);
    m_closeButton->hide();
    connect(m_closeButton, &QToolButton::clicked, this, [this] { togglePanel(); });
    m_settingsPanel->trackCloseButton(m_closeButton);

    m_hideShowZone = new SideZone("HideShow", QStringLiteral("设置面板"), this);
    m_hideShowZone->setGeometry(kDesignedZoneLeft, 40, kZoneWidth, kHideShowHeight);
    m_comeBackZone = new SideZone("ComeBack", QStringLiteral("＜"), this);
    m_comeBackZone->setGeometry(kDesignedZoneLeft, 391, kZoneWidth, 162);
    connect(m_hideShowZone, &SideZone::clicked, this, [this] { togglePanel(); });
    connect(m_comeBackZone, &SideZone::clicked, this, [this] { runAll({{ReaderCommand::PreviousPage}}); });
    for (SideZone* zone : {m_hideShowZone, m_comeBackZone}) {
        connect(zone, &SideZone::entered, this, [this] {
            unsetCursor();
            m_pointerTimer.stop();
        });
        connect(zone, &SideZone::left, this, [this] { startPointerTimer(); });
    }
}

bool ReaderWindow::panelShown() const
{
    return m_settingsPanel && !m_settingsPanel->isHidden();
}

void ReaderWindow::togglePanel()
{
    if (panelShown())
        hidePanel();
    else
        showPanel();
}

void ReaderWindow::showPanel()
{
    QWidget* panel = m_settingsPanel;
    QWidget* closer = m_closeButton;
    const QPoint step((width() + panel->width() - closer->width()) / 6, (height() - panel->height() + 32) / 6);
    // Only a strip as wide as the close button starts inside the window.
    panel->move(closer->width() - panel->width(), 0);
    panel->show();
    panel->raise();
    updateEmptyPageLine();
    closer->move(0, 0);
    closer->show();
    closer->raise();
    for (int count = 0; count < kSlideSteps; ++count) {
        if (!m_state.FileLoaded)
            QThread::msleep(kSlidePauseWithoutBook);
        closer->move(closer->pos() + step);
        closer->setFocus();
        panel->move(panel->pos() + step);
        QCoreApplication::processEvents();
    }
    centrePanel();
    closer->setFocus();

    // The lists are read afresh at every opening.
    m_panel.setText(PanelControl::FileListBox1, std::u16string(BookListMask));
    const std::u16string pictures = findPictureFolder(m_state.AppDir).value_or(m_state.AppDir + u"Jpg/");
    m_settingsPanel->readLists(m_state.AppDir, BookListMask, pictures);
    m_state.WheelTarget = WheelTarget::PageControl1;
    unsetCursor();
    m_tooltipsOn = true;
    m_settingsPanel->setListItemHeights(kBookItemHeight, kPictureItemHeight);
}

void ReaderWindow::hidePanel()
{
    QWidget* panel = m_settingsPanel;
    QWidget* closer = m_closeButton;
    const QPoint step((panel->x() + panel->width() - closer->width()) / 3, panel->y() / 3);
    for (int count = 0; count < kSlideSteps; ++count) {
        panel->move(panel->pos() - step);
        closer->move(closer->pos() - step);
        QCoreApplication::processEvents();
        if (!m_state.FileLoaded)
            QThread::msleep(kSlidePauseWithoutBook);
    }
    // The keys go back to the page: a focus left on a hidden control would
    // take Space and the like for itself (the close button would click).
    setFocus(Qt::OtherFocusReason);
    panel->hide();
    closer->hide();
    report(saveAllSettings());
    m_state.WheelTarget = WheelTarget::Form1;
    updateEmptyPageLine();
    m_tooltipsOn = true;
    m_settingsPanel->setListItemHeights(kBookItemHeight, kPictureItemHeight);
}

void ReaderWindow::centrePanel()
{
    if (!m_settingsPanel)
        return;
    QWidget* panel = m_settingsPanel;
    panel->move((width() - panel->width()) / 2, (height() - panel->height()) / 2);
    m_closeButton->move(panel->x() + panel->width() - m_closeButton->width(), panel->y());
}

void ReaderWindow::placeSideZonesVertically()
{
    const int top = m_state.FullScreen ? 0 : 2 * PageNumberBand;
    m_hideShowZone->move(m_hideShowZone->x(), top);
    m_comeBackZone->setGeometry(m_comeBackZone->x(), top + m_hideShowZone->height(), kZoneWidth,
                                frameGeometry().height());
}

void ReaderWindow::setSideZonesLeft(int left)
{
    m_hideShowZone->move(left, m_hideShowZone->y());
    m_comeBackZone->move(left, m_comeBackZone->y());
}

void ReaderWindow::panelFollowsBackground()
{
    const std::array<Rgb, 3> colours{m_state.BackColour, m_state.MutedColour, m_state.TextColour};
    if (!m_panelColoured || colours != m_panelColours) {
        m_panelColoured = true;
        m_panelColours = colours;
        m_settingsPanel->followColours(colours[0], colours[1], colours[2]);
        m_keySheet->followColours(toQColor(colours[0]), toQColor(colours[1]), toQColor(colours[2]));
        if (m_chapterList)
            m_chapterList->followColours(toQColor(colours[0]), toQColor(colours[1]), toQColor(colours[2]));
    }
    m_settingsPanel->followStyle(m_state);
}

void ReaderWindow::openChosenBook(const std::u16string& path)
{
    report(openListedBook(m_state, *this, path));
}

void ReaderWindow::chooseBackgroundPicture(const std::u16string& path)
{
    const Status chosen = chooseBackground(m_state, m_panel, *this, path, localHour());
    report(chosen);
    if (chosen.ok())
        m_settingsPanel->reloadThumbnail(m_state.StyleIndex);
}

void ReaderWindow::selectStyle(int slot)
{
    m_state.RequestedStyle = slot;
    report(changeStyle(m_state, m_panel, *this, localHour()));
    // The frame moves on every switch: the switch's repaint may have come
    // before the new slot was framed.
    m_settingsPanel->followStyle(m_state);
}

void ReaderWindow::chooseFont()
{
    report(chooseReadingFont(m_state, m_panel, *this, m_measurer, m_fontDialogMemory,
                             [this](const FontDialogChoice& initial) { return FontDialog::run(initial, this); }));
}

void ReaderWindow::openOtherBook()
{
    // The dialog starts in the open book's folder, else in the program folder.
    const std::u16string& path = m_state.FileLoaded ? m_state.FilePath : m_state.AppDir;
    const QUrl folder = QUrl::fromLocalFile(toQt(path.substr(0, path.rfind(u'/') + 1)));
    const QUrl chosen = m_chooseBook ? m_chooseBook(this, folder)
                                     : QFileDialog::getOpenFileUrl(this, QStringLiteral("打开其他文件"), folder,
                                                                   QStringLiteral("文本文件 (*.txt);;所有文件 (*)"));
    if (chosen.isLocalFile())
        openChosenBook(localFilePath(chosen));
}

} // namespace wenlark
