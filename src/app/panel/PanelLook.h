#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QWidget>

#include "app/QtConversions.h"
#include "style/PanelControls.h"

namespace wenlark {

// The panel's text: 16-pixel "宋体" drawn without antialiasing.
QFont panelFont(int pixelSize = 16);

// Puts a widget at its designed place inside its page and names it, which
// the tests and the derived names (a group's items) go by.
template <typename Widget>
Widget* placed(Widget* widget, const char* name, QRect place)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    return widget;
}

// The same for a control of the panel's table, named as the table names it.
template <typename Widget>
Widget* placed(Widget* widget, PanelControl control, QRect place)
{
    widget->setObjectName(toQt(panelControlName(control)));
    widget->setGeometry(place);
    return widget;
}

// A control whose role is Own keeps its colours.
void colourControl(QWidget* widget, ColourRole role, const QColor& background, const QColor& muted, const QColor& text);

} // namespace wenlark
