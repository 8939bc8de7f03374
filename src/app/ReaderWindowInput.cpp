// The window's input: the application-wide key and wheel filter, the mouse
// on the page surface and the timer that hides a resting pointer.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "app/QtKeys.h"
#include "app/ReaderWindow.h"
#include "document/Book.h"
#include "document/CharacterSets.h"
#include "document/Bookmarks.h"
#include "layout/Paging.h"

namespace wenlark {
namespace {

constexpr int kBarZoneEnter = 3 * PageNumberBand; // the pointer nears the bar
constexpr int kBarZoneLeave = 4 * PageNumberBand;
constexpr int kPointerJump = 16;
constexpr int kPointerDelayCap = 60000;

} // namespace

bool ReaderWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (filterApplicationInput(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool ReaderWindow::filterApplicationInput(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Alt held without Ctrl makes a system key, which the reader does not see.
        if ((key->modifiers() & Qt::AltModifier || key->key() == Qt::Key_Alt) &&
            !(key->modifiers() & Qt::ControlModifier))
            return false;
        const int code = virtualKeyOf(key->key(), key->modifiers());
        if (type == QEvent::KeyRelease) {
            if (code == vk::Control && !key->isAutoRepeat())
                m_state.CtrlDown = false;
            return false;
        }
        const KeyOutcome outcome =
            commandsForKeyDown(code, KeyContext{m_state.CtrlDown, isFrameless(), m_state.FileLoaded});
        for (ReaderCommand command : outcome.commands)
            run(command);
        return outcome.consumed;
    }
    if (type == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const bool modifiers = wheel->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        for (ReaderCommand command :
             commandsForWheel(wheel->angleDelta().y(), wheel->buttons() != Qt::NoButton, modifiers))
            run(command);
    }
    return false;
}

void ReaderWindow::run(ReaderCommand command)
{
    switch (command) {
    case ReaderCommand::NextPage:
        paintThrough([this] { return showNextPage(m_state, m_panel, m_page, windowMetrics()); });
        break;
    case ReaderCommand::PreviousPage:
        paintThrough([this] { return showPreviousPage(m_state, m_panel, m_page, windowMetrics()); });
        break;
    case ReaderCommand::ToggleBookmark:
        report(toggleBookmark(m_state, *this));
        break;
    case ReaderCommand::CloseBook:
        report(closeBook(m_state, *this));
        break;
    case ReaderCommand::EnterFullScreen:
        enterFullScreen();
        break;
    case ReaderCommand::LeaveFullScreen:
        leaveFullScreen();
        break;
    case ReaderCommand::CtrlPressed:
        m_state.CtrlDown = true;
        break;
    case ReaderCommand::Quit:
        close();
        break;
    }
}

void ReaderWindow::paintThrough(const std::function<Status()>& operation)
{
    // The operation paints into the page record when it acts; only then is the old page replaced.
    const size_t mark = m_page.size();
    report(operation());
    if (m_page.size() > mark) {
        m_page.keepFrom(mark);
        update();
    }
}

void ReaderWindow::mousePressEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    const QPoint at = event->position().toPoint();
    const int x = at.x();
    const int y = at.y();
    if (button == Qt::MiddleButton) {
        isFrameless() ? leaveFullScreen() : enterFullScreen();
        return;
    }
    const bool leftOrRight = button == Qt::LeftButton || button == Qt::RightButton;
    if (!m_state.BarActive) {
        if (button == Qt::RightButton)
            run(ReaderCommand::PreviousPage);
        else if (button == Qt::LeftButton)
            run(ReaderCommand::NextPage);
        return;
    }
    if (!leftOrRight)
        return;
    if (y > PageNumberBand) {
        run(ReaderCommand::ToggleBookmark);
        return;
    }
    m_state.BarDragging = true;
    paintThrough([&] { return jumpToBarPosition(m_state, m_panel, m_page, windowMetrics(), x, y); });
}

void ReaderWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int x = at.x();
    const int y = at.y();
    if (!m_state.FileLoaded) {
        m_state.BarActive = false;
        m_state.BarDragging = false;
        m_pointerTimer.stop();
        unsetCursor();
    } else {
        if (!m_state.FullScreen) {
            if (y < kBarZoneEnter && !m_state.BarActive) {
                unsetCursor();
                m_state.BarActive = true;
                showBookmarkBar();
                m_pointerTimer.stop(); // the pointer stays while it is near the bar
            }
            if (y > kBarZoneLeave && m_state.BarActive) {
                m_state.BarActive = false;
                showBookmarkBar();
            }
            if (m_state.BarActive && m_state.BarDragging)
                paintThrough([&] { return jumpToBarPosition(m_state, m_panel, m_page, windowMetrics(), x, y); });
        }
        const int dx = std::abs(m_state.LastMouseX - x);
        const int dy = std::abs(m_state.LastMouseY - y);
        if (dx > kPointerJump || dy > kPointerJump) {
            unsetCursor();
            const int interval = std::min(dx + dy + m_pointerTimer.interval(), kPointerDelayCap);
            if (interval != m_pointerTimer.interval())
                m_pointerTimer.start(interval);
        }
        if (!m_state.BarActive && !m_pointerTimer.isActive())
            m_pointerTimer.start();
    }
    m_state.LastMouseX = x;
    m_state.LastMouseY = y;
}

void ReaderWindow::mouseReleaseEvent(QMouseEvent*)
{
    m_state.BarDragging = false;
}

void ReaderWindow::hideRestingPointer()
{
    setCursor(Qt::BlankCursor);
    m_pointerTimer.stop();
    m_pointerTimer.setInterval(900);
}

} // namespace wenlark
