// The window's input: the application-wide key and wheel filter, the mouse
// on the page surface and the timer that hides a resting pointer.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include "app/KeySheet.h"
#include "app/QtConversions.h"
#include "app/QtKeys.h"
#include "app/ReaderWindow.h"
#include "document/Book.h"
#include "document/Bookmarks.h"
#include "document/CharacterSets.h"
#include "document/ReadingNotes.h"
#include "input/RestingPointer.h"
#include "layout/Paging.h"
#include "settings/BoxSteps.h"
#include "style/StyleSwitch.h"

namespace wenlark {
namespace {

constexpr int kBarZoneEnter = 3 * PageNumberBand; // the pointer nears the bar
constexpr int kBarZoneLeave = 4 * PageNumberBand;

// What the user does to the window, as against what it does by itself.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::ContextMenu: return true;
    default: return false;
    }
}

} // namespace

bool ReaderWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Switched-off tooltips hold for the panel and the side zones as well.
    if (event->type() == QEvent::ToolTip && !m_tooltipsOn) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && isAncestorOf(widget))
            return true;
    }
    if (isUserInput(event->type()))
        wholeBookIndex();
    // Qt hands an input event to the window first and then to each widget on
    // its way; only the window's copy is the message itself, seen once.
    if (watched->isWindowType() && filterApplicationInput(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

KeyContext ReaderWindow::keyContext() const
{
    return KeyContext{.ctrlDown = m_input.ctrlDown,
                      .fullScreen = isFrameless(),
                      .fileLoaded = m_state.FileLoaded,
                      .panelShown = panelShown(),
                      .fontSize = m_state.FontSize,
                      .targetHoldsEdit =
                          wheelTargetName(m_panel.wheelTarget()).find(u"Edit") != std::u16string_view::npos};
}

bool ReaderWindow::filterApplicationInput(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::Wheel)
        return false;
    // A message box, a dialog, a popup menu or a sheet of ours takes its own
    // keys; the page does not act behind it.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || ownWidgetHasKeyboard())
        return false;
    if (type == QEvent::Wheel) {
        m_turnTiming.inputArrived();
        auto* wheel = static_cast<QWheelEvent*>(event);
        const bool modifiers = wheel->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        runAll(commandsForWheel(wheel->angleDelta().y(), wheel->buttons() != Qt::NoButton, modifiers, panelShown()));
        m_turnTiming.operationDone();
        // The notch goes on to the focused control only (a focused list
        // scrolls, a focused slider moves), never also to the one under the pointer.
        return watched == windowHandle() && passWheelToFocus(*wheel);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // Alt held without Ctrl makes a system key, which the reader does not see.
    if ((key->modifiers() & Qt::AltModifier || key->key() == Qt::Key_Alt) && !(key->modifiers() & Qt::ControlModifier))
        return false;
    const int code = virtualKeyOf(key->key(), key->modifiers());
    if (type == QEvent::KeyRelease) {
        if (!key->isAutoRepeat())
            runAll(commandsForKeyUp(code));
        return false;
    }
    m_turnTiming.inputArrived();
    KeyContext context = keyContext();
    context.shiftHeld = key->modifiers() & Qt::ShiftModifier;
    const KeyOutcome outcome = commandsForKeyDown(code, context);
    // A box that cannot be read stops the rest, and the key goes no further.
    const bool stopped = !runAll(outcome.commands);
    m_turnTiming.operationDone();
    return stopped || outcome.consumed;
}

bool ReaderWindow::passWheelToFocus(const QWheelEvent& wheel)
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused != this && focused->window() == this) {
        const QPointF at = focused->mapFromGlobal(wheel.globalPosition());
        QWheelEvent copy(at, wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(),
                         wheel.modifiers(), wheel.phase(), wheel.inverted(), Qt::MouseEventNotSynthesized,
                         wheel.pointingDevice());
        QApplication::sendEvent(focused, &copy);
    }
    return true; // the window's own copy, and the control under the pointer, get nothing
}

bool ReaderWindow::runAll(const std::vector<Command>& commands)
{
    for (const Command& command : commands) {
        const Status status = run(command);
        if (!status.ok()) {
            report(status);
            return false;
        }
    }
    return true;
}

Status ReaderWindow::run(const Command& command)
{
    switch (command.action) {
    case ReaderCommand::NextPage:
        paintThrough([this] { return showNextPage(m_state, m_panel, m_page, windowMetrics()); });
        break;
    case ReaderCommand::PreviousPage:
        paintThrough([this] { return showPreviousPage(m_state, m_panel, m_page, windowMetrics()); });
        break;
    case ReaderCommand::ToggleBookmark: toggleBookmarkWithNote(); break;
    case ReaderCommand::CloseBook: report(closeBook(m_state, *this)); break;
    case ReaderCommand::EnterFullScreen: enterFullScreen(); break;
    case ReaderCommand::LeaveFullScreen: leaveFullScreen(); break;
    case ReaderCommand::TogglePanel: togglePanel(); break;
    case ReaderCommand::CtrlPressed: m_input.ctrlDown = true; break;
    case ReaderCommand::CtrlReleased: m_input.ctrlDown = false; break;
    case ReaderCommand::StepTarget:
    case ReaderCommand::WheelStepTarget:
        return stepTarget(m_state, m_panel, command.value > 0 ? StepDirection::Up : StepDirection::Down,
                          command.action == ReaderCommand::WheelStepTarget ? StepSource::Wheel : StepSource::Key);
    case ReaderCommand::StepBrightness: stepBrightness(m_state, m_panel, command.value); break;
    case ReaderCommand::ClearBrightness: clearBrightness(m_state, m_panel); break;
    case ReaderCommand::ShiftBrightness: shiftBrightness(m_state, m_panel, command.value); break;
    case ReaderCommand::ZeroBrightness: zeroBrightness(m_state, m_panel); break;
    case ReaderCommand::SelectEngine:
        m_panel.checkEngine(command.value);
        repaint();
        break;
    case ReaderCommand::StepLineSpacing: return stepLineSpacing(m_panel, command.value);
    case ReaderCommand::StepFontSize: stepFontSize(m_state, m_panel, command.value); break;
    case ReaderCommand::SelectStyle: selectStyle(command.value); break;
    case ReaderCommand::Minimize: showMinimized(); break;
    case ReaderCommand::Quit: close(); break;
    case ReaderCommand::JumpToStart: jumpTo(0); break;
    case ReaderCommand::JumpToEnd: jumpTo(m_state.LineCount - 1); break;
    case ReaderCommand::ShowKeySheet: m_keySheet->open(); break;
    case ReaderCommand::ShowChapterList: showChapterList(false); break;
    case ReaderCommand::ShowChapterRule: showChapterList(true); break;
    case ReaderCommand::ToggleHeadingMark: toggleHeadingMark(); break;
    case ReaderCommand::NextEncoding: switchEncodingWithNote(); break;
    case ReaderCommand::OpenSearch: openSearchBar(); break;
    case ReaderCommand::StepSearchHit: stepSearchHit(command.value); break;
    }
    return Status::success();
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
    // A press that a control passed on (the close button takes only the left
    // button) is a click on that control, not on the page.
    if (childAt(at))
        return;
    if (button == Qt::MiddleButton) {
        isFrameless() ? leaveFullScreen() : enterFullScreen();
        return;
    }
    const bool leftOrRight = button == Qt::LeftButton || button == Qt::RightButton;
    if (!m_state.BarActive) {
        if (button == Qt::RightButton)
            runAll({{ReaderCommand::PreviousPage}});
        else if (button == Qt::LeftButton)
            runAll({{ReaderCommand::NextPage}});
        return;
    }
    if (!leftOrRight)
        return;
    if (y > PageNumberBand) {
        runAll({{ReaderCommand::ToggleBookmark}});
        return;
    }
    m_input.barDragging = true;
    paintThrough([&] { return jumpToBarPosition(m_state, m_panel, m_page, windowMetrics(), x, y); });
    noteInFullScreen(placeNote(m_state));
}

void ReaderWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int x = at.x();
    const int y = at.y();
    if (!m_state.FileLoaded) {
        m_state.BarActive = false;
        m_input.barDragging = false;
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
            if (m_state.BarActive && m_input.barDragging)
                paintThrough([&] { return jumpToBarPosition(m_state, m_panel, m_page, windowMetrics(), x, y); });
        }
        if (const std::optional<int> delay =
                pointerDelayAfterMove(m_input.lastMouseX - x, m_input.lastMouseY - y, m_pointerTimer.interval())) {
            unsetCursor();
            m_tooltipsOn = true;
            // A different interval restarts the count of a running timer; the
            // same one, at the cap, does not; a stopped timer (the pointer near
            // the bar) stays stopped.
            if (*delay != m_pointerTimer.interval()) {
                if (m_pointerTimer.isActive())
                    m_pointerTimer.start(*delay);
                else
                    m_pointerTimer.setInterval(*delay);
            }
        }
        if (!m_state.BarActive)
            startPointerTimer();
    }
    m_input.lastMouseX = x;
    m_input.lastMouseY = y;
}

void ReaderWindow::mouseReleaseEvent(QMouseEvent*)
{
    m_input.barDragging = false;
}

void ReaderWindow::startPointerTimer()
{
    // Starting a running timer keeps its count.
    if (!m_pointerTimer.isActive())
        m_pointerTimer.start();
}

void ReaderWindow::hideRestingPointer()
{
    if (panelShown())
        return; // the timer keeps running
    setCursor(Qt::BlankCursor);
    m_tooltipsOn = false;
    m_input.hintStep += 1;
    if (const std::optional<std::u16string_view> hint = keyHintFor(m_input.hintStep))
        setToolTip(toQt(*hint));
    m_pointerTimer.stop();
    m_pointerTimer.setInterval(kPointerDelayAfterHiding);
}

bool ReaderWindow::event(QEvent* event)
{
    // Switched-off tooltips: the hint text stays, but is not shown.
    if (event->type() == QEvent::ToolTip && !m_tooltipsOn)
        return true;
    return QWidget::event(event);
}

} // namespace wenlark
