/*
 * Draws three primitives of the panel's controls itself and passes every other element to the
 * proxied style. Check and radio indicators are outlined in WindowText and filled with Base. The
 * edit frame is a one-pixel rectangle in Text. applyToControlsIn walks the descendants once, so a
 * control added later keeps the application's style.
 */
#include "app/panel/PanelStyle.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOption>
#include <algorithm>

namespace wenlark {
namespace {

void drawCheckIndicator(const QStyleOption& option, QPainter& painter)
{
    const QColor ink = option.palette.color(QPalette::WindowText);
    // A one-pixel pen draws a w-wide rectangle over w+1 pixels, so the rect shrinks by one on the
    // right and bottom to stay inside the option's rect.
    const QRect box = option.rect.adjusted(0, 0, -1, -1);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(ink);
    painter.setBrush(option.palette.color(QPalette::Base));
    painter.drawRect(box);
    // The partly checked state shows a filled square. Checked shows the tick.
    if (option.state & QStyle::State_NoChange) {
        painter.fillRect(box.adjusted(3, 3, -2, -2), ink);
    } else if (option.state & QStyle::State_On) {
        // A tick from the left middle down to the bottom third and up to the top right.
        const QRectF inside = QRectF(box).adjusted(3, 3, -2, -2);
        const QPointF tick[] = {
            {inside.left(), inside.center().y()},
            {inside.left() + inside.width() * 0.4, inside.bottom()},
            {inside.right(), inside.top()},
        };
        // Only the tick is antialiased: its slanted strokes stay smooth while the box keeps sharp
        // pixel edges.
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(ink, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(tick, 3);
    }
}

void drawRadioIndicator(const QStyleOption& option, QPainter& painter)
{
    const QColor ink = option.palette.color(QPalette::WindowText);
    const int side = std::min(option.rect.width(), option.rect.height());
    // The circle is the largest square centred in the rect. In a 13 × 15 rect the side is 13 and
    // the circle starts 1.5 pixels down; the half pixel puts the antialiased pen on pixel centres.
    const QRectF circle(option.rect.x() + (option.rect.width() - side) / 2 + 0.5,
                        option.rect.y() + (option.rect.height() - side) / 2 + 0.5, side - 1, side - 1);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(ink);
    painter.setBrush(option.palette.color(QPalette::Base));
    painter.drawEllipse(circle);
    if (option.state & QStyle::State_On) {
        // For side 13 the 12-pixel circle loses 3.9 on each edge, which leaves a dot 4.2 pixels
        // across.
        const qreal inset = side * 0.3;
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    }
}

void drawEditFrame(const QStyleOption& option, QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(option.palette.color(QPalette::Text));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(option.rect.adjusted(0, 0, -1, -1));
}

} // namespace

PanelStyle::PanelStyle() = default;

void PanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    // With no option or painter there is nothing to draw with, so the base style decides.
    if (!option || !painter) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    switch (element) {
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton:
    case PE_FrameLineEdit: break;
    default: QProxyStyle::drawPrimitive(element, option, painter, widget); return;
    }
    // save and restore keep the pens, brushes and render hints the helpers set from reaching the
    // caller's later painting.
    painter->save();
    if (element == PE_IndicatorCheckBox)
        drawCheckIndicator(*option, *painter);
    else if (element == PE_IndicatorRadioButton)
        drawRadioIndicator(*option, *painter);
    else
        drawEditFrame(*option, *painter);
    painter->restore();
}

void PanelStyle::applyToControlsIn(QWidget* container)
{
    // A widget's style does not pass to its children, so each matching control gets it one by one.
    // The container itself keeps its style.
    for (QWidget* control : container->findChildren<QWidget*>()) {
        if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control) ||
            qobject_cast<QLineEdit*>(control))
            control->setStyle(this);
    }
}

} // namespace wenlark
