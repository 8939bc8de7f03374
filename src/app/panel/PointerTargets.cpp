#include "app/panel/PointerTargets.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace wenlark {

PointerTargets::PointerTargets(ReadingState& state, QObject* parent) : QObject(parent), m_state(state)
{
    connect(qApp, &QApplication::focusChanged, this, &PointerTargets::focusChanged);
}

void PointerTargets::track(QWidget* control, WheelTarget target, Focus focus)
{
    m_controls.insert(control, Entry{target, focus});
    control->installEventFilter(this);
}

void PointerTargets::trackFocusInto(QWidget* page, WheelTarget target)
{
    m_pages.insert(page, target);
}

void PointerTargets::trackFocusOf(QWidget* control, WheelTarget target)
{
    m_focusNamed.insert(control, target);
}

void PointerTargets::enter(QWidget* control, WheelTarget target, Focus focus)
{
    // The focus goes first: entering a page by it names the page, and the
    // control's own name then replaces the page's.
    if (focus == Focus::Take && control->isEnabled())
        control->setFocus(Qt::MouseFocusReason);
    m_state.WheelTarget = target;
}

void PointerTargets::enterTracked(QWidget* control)
{
    const auto found = m_controls.constFind(control);
    if (found != m_controls.constEnd())
        enter(control, found->target, found->focus);
}

bool PointerTargets::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        if (auto* control = qobject_cast<QWidget*>(watched))
            enterTracked(control);
    }
    return QObject::eventFilter(watched, event);
}

void PointerTargets::focusChanged(QWidget* old, QWidget* now)
{
    if (!now)
        return;
    for (auto page = m_pages.constBegin(); page != m_pages.constEnd(); ++page) {
        const bool enters = page.key()->isAncestorOf(now) && !(old && page.key()->isAncestorOf(old));
        if (enters)
            m_state.WheelTarget = page.value();
    }
    const auto named = m_focusNamed.constFind(now);
    if (named != m_focusNamed.constEnd())
        m_state.WheelTarget = named.value();
}

} // namespace wenlark
