// Full screen and windowed reading, and what a resize records.
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include "app/ReaderWindow.h"
#include "settings/WindowPlacement.h"

namespace wenlark {

bool ReaderWindow::isFrameless() const
{
    return windowFlags() & Qt::FramelessWindowHint;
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
    const QRect screenRect = (screen() ? screen() : QGuiApplication::primaryScreen())->geometry();
    setWindowFlag(Qt::FramelessWindowHint, true);
    setWindowState(Qt::WindowNoState);
    setGeometry(screenRect);
    show();
    unsetCursor();
    m_pointerTimer.start();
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
    unsetCursor();
    m_pointerTimer.start();
    repaint();
}

void ReaderWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_resizeHandling)
        handleResize();
    else
        m_page.clear(); // the record was laid out for another size
}

void ReaderWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_resizeHandling)
        handleResize();
}

void ReaderWindow::handleResize()
{
    // The full-screen rectangle is not the window's own place: only a framed
    // window in the normal state records where it is.
    if (!m_state.FullScreen && !isFrameless() && windowState() == Qt::WindowNoState && isVisible()) {
        const QRect outer = frameGeometry();
        m_normalGeometry = QRect(outer.topLeft(), size());
        const WindowPlacement placement{outer.x(), outer.y(), outer.width(), outer.height(), WindowMode::Normal};
        report(saveWindowPlacement(m_state.Settings, placement, PlacementParts::Geometry));
    }
    m_state.PaintLocked = false;
    repaint();
}

} // namespace wenlark
