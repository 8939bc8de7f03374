/*
 * Maps panel widgets to wheel targets and tells the host when one is reached. A Focus row is named
 * only by a focus change. Other controls get this object as their event filter: an Enter names
 * their target and, where the row says so, focuses them. The application's focusChanged names a
 * tracked page when the focus comes in from outside it.
 */
#include "app/panel/PointerTargets.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "app/panel/PanelHost.h"
#include "style/PanelControls.h"

namespace wenlark {

PointerTargets::PointerTargets(PanelHost& host, QObject* parent) : QObject(parent), m_host(host)
{
    connect(qApp, &QApplication::focusChanged, this, &PointerTargets::focusChanged);
}

void PointerTargets::track(QWidget* widget, PanelControl control)
{
    const PanelControlRow& row = panelControl(control);
    // A control with no target is neither filtered nor remembered.
    if (row.target == WheelTarget::None)
        return;
    if (row.targeting == Targeting::Focus) {
        m_focusNamed.insert(widget, row.target);
        return;
    }
    m_controls.insert(widget, Entry{row.target, row.targeting == Targeting::EnterTakesFocus});
    widget->installEventFilter(this);
}

void PointerTargets::trackFocusInto(QWidget* page, WheelTarget target)
{
    m_pages.insert(page, target);
}

void PointerTargets::enterTracked(QWidget* control)
{
    const auto found = m_controls.constFind(control);
    if (found == m_controls.constEnd())
        return;
    const Entry entry = *found;
    // The focus goes first: entering a page by it names the page, and the
    // control's own name then replaces the page's.
    if (entry.takesFocus && control->isEnabled())
        control->setFocus(Qt::MouseFocusReason);
    m_host.setWheelTarget(entry.target);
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
    // With no new focus widget there is nothing to name.
    if (!now)
        return;
    for (auto page = m_pages.constBegin(); page != m_pages.constEnd(); ++page) {
        // A move within the same page does not name the page again, so a control named by the
        // pointer keeps the target.
        const bool enters = page.key()->isAncestorOf(now) && !(old && page.key()->isAncestorOf(old));
        if (enters)
            m_host.setWheelTarget(page.value());
    }
    // Checked after the pages, so a focus-named control's target replaces its page's.
    const auto named = m_focusNamed.constFind(now);
    if (named != m_focusNamed.constEnd())
        m_host.setWheelTarget(named.value());
}

} // namespace wenlark
