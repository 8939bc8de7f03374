#include "app/panel/PanelPage.h"

#include <QChildEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "app/panel/BoxLabel.h"
#include "app/panel/PanelBindings.h"
#include "app/panel/PanelLook.h"
#include "app/panel/PointerTargets.h"

namespace wenlark {

PanelPage::PanelPage(const char* name, PanelWiring wiring, QWidget* parent) : QWidget(parent), m_wiring(wiring)
{
    setObjectName(QString::fromLatin1(name));
    setFont(panelFont());
    setMouseTracking(true);
}

QLineEdit* PanelPage::addNumberBox(PanelControl control, QRect place)
{
    auto* box = addControl(new QLineEdit(this), control, place);
    box->setToolTip(QStringLiteral("滚轮可调节"));
    acceptDigitsOnly(box);
    m_wiring.bindings.bindEdit(control, box);
    return box;
}

void PanelPage::trackPointer(QWidget* widget, PanelControl control)
{
    m_wiring.targets.track(widget, control);
}

void PanelPage::mouseMoveEvent(QMouseEvent* event)
{
    // A box's caption belongs to its box; any other label holds no input, and
    // moving over it is moving over the page.
    QWidget* under = childAt(event->position().toPoint());
    auto* label = qobject_cast<QLabel*>(under);
    if (label && label->buddy())
        m_wiring.targets.enterTracked(label->buddy());
    else if (m_freeAreaBox && (!under || label))
        m_wiring.targets.enterTracked(m_freeAreaBox);
    event->accept(); // the page under the panel does not see it
}

void PanelPage::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // Qt drops a resting pointer's moves over a widget that does not track
    // them; a label passes them on to the page instead.
    if (event->type() == QEvent::ChildPolished) {
        if (auto* label = qobject_cast<QLabel*>(event->child()))
            label->setMouseTracking(true);
    }
}

void PanelPage::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace wenlark
