#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QWidget>

namespace wenlark {

// The panel's text: 16-pixel "宋体" drawn without antialiasing.
QFont panelFont(int pixelSize = 16);

// Puts a control at its designed place inside its page and names it after the
// control, which the wheel target and the tests go by.
template <typename Widget>
Widget* placed(Widget* widget, const char* name, QRect place)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    return widget;
}

// How a control takes the colours of the background.
enum class ColourRole {
    Background, // the background colour behind the text colour
    Muted,      // the muted colour behind the text colour
    TextOnly,   // the text colour on whatever lies behind
    Page,       // a page's ground, so that its plain labels read on every style
};
void colourControl(QWidget* widget, ColourRole role, const QColor& background, const QColor& muted, const QColor& text);

} // namespace wenlark
