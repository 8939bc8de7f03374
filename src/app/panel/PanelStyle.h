#pragma once

#include <QProxyStyle>

namespace wenlark {

// The panel's check boxes, radio buttons and edit boxes stand on the
// background's mean colour, which the application's style would also take for
// their outlines: on a dark background they vanish. This style keeps the
// ground and draws the indicators and the edit frames in the control's text
// colour, which is chosen to read on that ground.
class PanelStyle : public QProxyStyle {
    Q_OBJECT

public:
    PanelStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // Gives the style to every check box, radio button and edit box inside the widget.
    void applyToControlsIn(QWidget* container);
};

} // namespace wenlark
