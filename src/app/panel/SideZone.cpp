/*
 * An arrow-cursor zone with a hint that reports the pointer entering, leaving and a left press as
 * signals. It accepts presses and moves so that its parent never sees them.
 */
#include "app/panel/SideZone.h"

#include <QMouseEvent>

namespace wenlark {

SideZone::SideZone(const char* name, const QString& hint, QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    setToolTip(hint);
    setCursor(Qt::ArrowCursor);
    setMouseTracking(true);
}

void SideZone::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    emit entered();
}

void SideZone::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit left();
}

void SideZone::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void SideZone::mouseMoveEvent(QMouseEvent* event)
{
    event->accept(); // the page does not see a pointer resting on the zone
}

} // namespace wenlark
