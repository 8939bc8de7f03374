// Full screen and windowed reading, and what a resize records.
#include <algorithm>

#include <QGuiApplication>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include "app/ReaderWindow.h"
#include "app/panel/PanelFrame.h"
#include "settings/WindowPlacement.h"

namespace wenlark {
namespace {

constexpr int kFullScreenZoneLeft = 8 - 64; // an 8-pixel strip of each zone stays inside
// How long after a restore the window manager's move back into place is
// still part of the restore.
constexpr qint64 kRestoreSettleMs = 1000;

// The smallest inside that keeps the outer size at least the smallest window.
QSize minimumInside(QSize frame)
{
    return QSize(std::max(kMinimumWindowWidth - frame.width(), 0), std::max(kMinimumWindowHeight - frame.height(), 0));
}

} // namespace

bool ReaderWindow::isFrameless() const
{
    return windowFlags() & Qt::FramelessWindowHint;
}

ScreenArea ReaderWindow::availableArea(const QPoint& at) const
{
    QScreen* target = QGuiApplication::screenAt(at);
    if (!target)
        target = QGuiApplication::primaryScreen();
    if (!target)
        return ScreenArea{0, 0, kMinimumWindowWidth, kMinimumWindowHeight};
    const QRect area = target->availableGeometry();
    return ScreenArea{area.x(), area.y(), area.width(), area.height()};
}

WindowPlacement ReaderWindow::normalPlacement() const
{
    const QRect frame = frameGeometry();
    // Until the frame is known the outer size is the one asked for, not the
    // inside plus a frame of nothing.
    const QSize outerSize = m_pendingOuterSize.isValid() ? m_pendingOuterSize : frame.size();
    const WindowPlacement outer{frame.x(), frame.y(), outerSize.width(), outerSize.height(), WindowMode::Normal};
    const QScreen* current = screen();
    WindowPlacement clamped;
    if (!current) {
        clamped = clampPlacement(outer, availableArea(frame.topLeft()));
    } else {
        const QRect area = current->availableGeometry();
        clamped = clampPlacement(outer, ScreenArea{area.x(), area.y(), area.width(), area.height()});
    }
    return placementToRecord(clamped, loadWindowPlacement(m_state.Settings), m_windowSystem);
}

void ReaderWindow::followFrame()
{
    // The smallest window is an outer size: the inside may shrink by the frame.
    const QSize frame = frameGeometry().size() - size();
    if (isFrameless()) {
        setMinimumSize(minimumInside(QSize(0, 0)));
        return;
    }
    if (frame.width() <= 0 && frame.height() <= 0)
        return; // no frame yet, or no window manager to draw one
    if (windowState() & Qt::WindowMinimized)
        return;
    m_frameSize = frame;
    setMinimumSize(minimumInside(frame));
}

void ReaderWindow::fitPendingOuterSize()
{
    followFrame();
    if (!frameFitPending())
        return;
    const QSize frame = frameGeometry().size() - size();
    if (frame.width() <= 0 && frame.height() <= 0)
        return; // no frame yet, or no window manager to draw one
    const QSize inside = m_pendingOuterSize - frame;
    m_pendingOuterSize = QSize();
    m_normalGeometry = QRect(frameGeometry().topLeft(), inside + frame);
    resize(inside);
}

void ReaderWindow::recordNormalPlacement()
{
    const WindowPlacement placement = normalPlacement();
    m_normalGeometry =
        QRect(frameGeometry().topLeft(), m_pendingOuterSize.isValid() ? m_pendingOuterSize : frameGeometry().size());
    report(saveWindowPlacement(m_state.Settings, placement, PlacementParts::Geometry));
}

bool ReaderWindow::inNormalPlace() const
{
    return !isFrameless() && windowState() == Qt::WindowNoState && isVisible();
}

bool ReaderWindow::frameFitPending() const
{
    return m_pendingOuterSize.isValid() && inNormalPlace();
}

void ReaderWindow::enterFullScreen()
{
    if (!m_state.FileLoaded)
        return;
    // The place the window comes back to: where it is now, moved or not.
    if (inNormalPlace())
        recordNormalPlacement();
    m_state.FullScreen = true;
    // A frameless window given the screen's whole rectangle covers it with
    // or without a window manager.
    coverScreen();
    m_panelFrame->setSideZonesLeft(kFullScreenZoneLeft);
    unsetCursor();
    startPointerTimer();
}

void ReaderWindow::coverScreen()
{
    const QRect screenRect = (screen() ? screen() : QGuiApplication::primaryScreen())->geometry();
    setWindowFlag(Qt::FramelessWindowHint, true);
    if (m_windowSystem.fullScreen == FullScreenWay::CompositorFullScreen) {
        // The compositor alone places windows; the frameless flag still marks the mode.
        showFullScreen();
        return;
    }
    setWindowState(Qt::WindowNoState);
    setGeometry(screenRect);
    show();
}

void ReaderWindow::leaveFullScreen()
{
    m_resizeHandling = false;
    setWindowFlag(Qt::FramelessWindowHint, false);
    m_state.FullScreen = false;
    setWindowState(Qt::WindowNoState);
    const WindowPlacement unknown; // the stored place's defaults
    const QRect normal =
        m_normalGeometry.isValid() ? m_normalGeometry : QRect(unknown.x, unknown.y, unknown.width, unknown.height);
    // The outer size comes back once the frame is known again; until then the
    // inside is the outer size less the frame the window had before.
    m_pendingOuterSize = normal.size();
    setMinimumSize(minimumInside(m_frameSize));
    resize(normal.size() - m_frameSize);
    show();
    // The place is the frame's, which the window manager puts there.
    windowHandle()->setFramePosition(normal.topLeft());
    m_resizeHandling = true;
    m_panelFrame->centre();
    m_panelFrame->setSideZonesLeft(0);
    unsetCursor();
    startPointerTimer();
    repaint();
}

void ReaderWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitPendingOuterSize();
    if (m_resizeHandling)
        handleResize();
    else
        m_page.clear(); // the record was laid out for another size
    updateEmptyPageLine();
}

void ReaderWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    fitPendingOuterSize();
    if (!m_resizeHandling || m_state.FullScreen || !inNormalPlace())
        return;
    // A window manager puts a restored window back in place after its resize:
    // that move completes the restore and is recorded with it. Other moves are
    // remembered for the return from full screen and written at the next
    // resize, full screen or shutdown.
    if (m_restoreSettling.isValid() && !m_restoreSettling.hasExpired(kRestoreSettleMs))
        recordNormalPlacement();
    else
        m_normalGeometry.moveTopLeft(frameGeometry().topLeft());
}

void ReaderWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (before & (Qt::WindowMaximized | Qt::WindowMinimized) && windowState() == Qt::WindowNoState)
        m_restoreSettling.start();
    if (m_resizeHandling)
        handleResize();
}

void ReaderWindow::handleResize()
{
    m_panelFrame->centre();
    // The full-screen rectangle is not the window's own place: only a framed
    // window in the normal state records where it is.
    if (!m_state.FullScreen && inNormalPlace())
        recordNormalPlacement();
    placeSideZonesVertically();
    m_state.PaintLocked = false;
    repaint();
}

} // namespace wenlark
