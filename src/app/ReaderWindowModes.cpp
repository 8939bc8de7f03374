// Full screen and windowed reading, and what a resize records.
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include "app/ReaderWindow.h"
#include "settings/WindowPlacement.h"

namespace wenlark {
namespace {

constexpr int kFullScreenZoneLeft = 8 - 64; // an 8-pixel strip of each zone stays inside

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

void ReaderWindow::fitPendingOuterSize()
{
    if (!m_pendingOuterSize.isValid() || isFrameless() || windowState() != Qt::WindowNoState || !isVisible())
        return;
    const QSize frame = frameGeometry().size() - size();
    if (frame.width() <= 0 && frame.height() <= 0)
        return; // no frame yet, or no window manager to draw one
    const QSize inside = m_pendingOuterSize - frame;
    m_pendingOuterSize = QSize();
    m_normalGeometry = QRect(frameGeometry().topLeft(), inside);
    resize(inside);
}

void ReaderWindow::enterFullScreen()
{
    if (!m_state.FileLoaded)
        return;
    m_state.FullScreen = true;
    // A frameless window given the screen's whole rectangle covers it with
    // or without a window manager. The normal geometry was recorded by the
    // last resize in the normal state.
    if (!isFrameless() && windowState() == Qt::WindowNoState)
        handleResize();
    coverScreen();
    setSideZonesLeft(kFullScreenZoneLeft);
    unsetCursor();
    m_pointerTimer.start();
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
    const QRect normal = m_normalGeometry.isValid() ? m_normalGeometry : QRect(128, 64, 800, 600);
    move(normal.topLeft());
    resize(normal.size());
    show();
    m_resizeHandling = true;
    centrePanel();
    setSideZonesLeft(0);
    unsetCursor();
    m_pointerTimer.start();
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
}

void ReaderWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_resizeHandling)
        handleResize();
}

void ReaderWindow::handleResize()
{
    centrePanel();
    // The full-screen rectangle is not the window's own place: only a framed
    // window in the normal state records where it is.
    if (!m_state.FullScreen && !isFrameless() && windowState() == Qt::WindowNoState && isVisible()) {
        const WindowPlacement placement = normalPlacement();
        m_normalGeometry = QRect(frameGeometry().topLeft(), m_pendingOuterSize.isValid() ? m_pendingOuterSize : size());
        report(saveWindowPlacement(m_state.Settings, placement, PlacementParts::Geometry));
    }
    placeSideZonesVertically();
    m_state.PaintLocked = false;
    repaint();
}

} // namespace wenlark
