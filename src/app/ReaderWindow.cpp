#include "app/ReaderWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include "app/QtConversions.h"
#include "app/WindowIcon.h"
#include "app/panel/PanelFrame.h"
#include "document/BookChoice.h"
#include "document/Bookmarks.h"
#include "input/RestingPointer.h"
#include "layout/BookmarkBar.h"
#include "layout/Paging.h"
#include "layout/PaintPass.h"
#include "settings/ProgramFolder.h"
#include "settings/SettingsIo.h"
#include "style/StylePictures.h"

namespace wenlark {

ReaderWindow::ReaderWindow(const QString& appDir)
    : m_windowSystem(windowSystemFor(toU16(QGuiApplication::platformName()))),
      m_writeFailures(toU16(appDir) + std::u16string(SettingsFileName))
{
    m_state.AppDir = toU16(appDir);
    m_state.Settings = IniFile(m_state.AppDir + std::u16string(SettingsFileName));
    // A page turn stores the position without waiting for the disk; what
    // fails there is reported here, as a write on this thread would be.
    m_state.Settings.writeInBackground([this] {
        QMetaObject::invokeMethod(
            this, [this] { reportWriteFailures(); }, Qt::QueuedConnection);
    });
    // A background whose decoding was deferred at start-up is decoded by
    // the picture store the first time an image is made from it.
    m_backgrounds.decodeDeferredWith(
        [this](const RgbPicture& picture) { stylePictureStore(m_state).decodeDeferred(picture); });
    setMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight); // until a frame is known
    setMouseTracking(true);
    setToolTip(toQt(kFirstKeyHint));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pointerTimer.setInterval(kPointerDelayAtStart);
    connect(&m_pointerTimer, &QTimer::timeout, this, [this] { hideRestingPointer(); });
    buildPanel();
    buildNotes();
    buildChapterList();
    buildSearchBar();
    qApp->installEventFilter(this);
    m_startTiming.reached("window built");
}

ReaderWindow::~ReaderWindow()
{
    qApp->removeEventFilter(this);
}

WindowMetrics ReaderWindow::windowMetrics() const
{
    WindowMetrics metrics;
    metrics.clientWidth = width();
    metrics.clientHeight = height();
    metrics.windowTop = frameGeometry().top();
    metrics.panelVisible = panelShown();
    return metrics;
}

void ReaderWindow::paintEvent(QPaintEvent*)
{
    // A resize or an expose may come before any page was laid out for this size.
    if (m_page.empty() && !m_state.PaintLocked)
        report(paintPage(m_state, m_panel, m_page, windowMetrics()));
    QPainter painter(this);
    m_page.paint(painter, rect(), m_state.BackColour, m_glyphs, m_backgrounds);
    m_turnTiming.painted();
    m_prewarm.pageShown(m_state, m_page, devicePixelRatioF());
    m_startTiming.painted();
    if (!m_firstPageShown) {
        m_firstPageShown = true;
        QTimer::singleShot(0, this, [this] { giveProgramIcon(); });
        if (m_bookWorkWaiting)
            QTimer::singleShot(0, this, [this] {
                if (m_bookWorkWaiting)
                    startBookWork();
            });
    }
}

void ReaderWindow::giveProgramIcon()
{
    if (m_iconGiven)
        return;
    m_iconGiven = true;
    setWindowIcon(programIcon());
}

void ReaderWindow::repaint()
{
    // The whole pass runs now, so DrawLine/DrawChar are current when this returns.
    // The scaled background stays: a rebuilt one has a new revision.
    m_page.clear();
    if (!m_state.PaintLocked) {
        prepareFirstBackground();
        report(paintPage(m_state, m_panel, m_page, windowMetrics()));
    }
    update();
    panelFollowsBackground();
    updateEmptyPageLine();
}

void ReaderWindow::prepareFirstBackground()
{
    // Before the window shows, its size is not the first page's; nor is it
    // while a window manager is still to frame the window and fit it inside
    // (the first paint then comes after the resize, which prepares it).
    if (!isVisible() || frameFitPending())
        return;
    const std::optional<BackgroundArea> area = backgroundArea(m_state, m_panel, windowMetrics());
    if (area && !area->tiled && !area->picture->empty())
        m_backgrounds.prepareStretched(*area->picture, toQRect(area->rect).size(), devicePixelRatioF());
}

void ReaderWindow::showBookmarkBar()
{
    drawBookmarkBar(m_state, m_panel, m_page, windowMetrics());
    update();
}

void ReaderWindow::showTitle(const std::u16string& title)
{
    setWindowTitle(toQt(title));
}

Status ReaderWindow::saveAllSettings()
{
    return saveSettings(m_state, m_panel);
}

void ReaderWindow::showBookList(const std::u16string& folder, std::u16string_view mask)
{
    m_panel.setText(PanelControl::FileListBox1, std::u16string(mask));
    m_panelFrame->readBookList(folder, mask);
}

void ReaderWindow::report(const Status& status)
{
    if (status.ok() || m_reportingError)
        return;
    settleStartCount();
    // A refused settings write repeats on every page turn; reading goes on.
    if (!m_writeFailures.shouldShow(status, m_state.Settings.storedWrites()))
        return;
    m_reportingError = true; // one box at a time, even if the box's own events paint
    // Also on the terminal, where a box that was closed unread can still be looked up.
    qWarning().noquote() << toQt(status.message());
    if (!m_unattended)
        QMessageBox::critical(this, windowTitle(), toQt(status.message()));
    m_reportingError = false;
}

void ReaderWindow::reportWriteFailures()
{
    for (const Status& failure : m_state.Settings.takeWriteFailures())
        report(failure);
}

void ReaderWindow::finishWrites()
{
    m_state.Settings.flush();
    reportWriteFailures();
}

void ReaderWindow::settleStartCount()
{
    if (!m_startCountInFlight)
        return;
    m_startCountInFlight = false;
    finishWrites();
}

void ReaderWindow::closeEvent(QCloseEvent* event)
{
    shutDown();
    event->accept();
}

namespace {

std::vector<std::u16string> droppedPaths(const QMimeData& data)
{
    std::vector<std::u16string> paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths.push_back(localFilePath(url));
    }
    return paths;
}

} // namespace

void ReaderWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // The pointer tells before the drop whether it would import anything.
    if (event->mimeData()->hasUrls() && importableDrop(droppedPaths(*event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ReaderWindow::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    const Status imported = importDroppedBook(m_state, *this, droppedPaths(*event->mimeData()));
    chapterListFollowsBook();
    // A box opened inside the drop would run while the desktop's drag is still
    // in progress: it is shown once the drop has returned.
    if (!imported.ok())
        QMetaObject::invokeMethod(
            this, [this, imported] { report(imported); }, Qt::QueuedConnection);
}

} // namespace wenlark
