/*
 * Builds the panel's unantialiased font and recolours one widget's palette by its colour role. Own
 * leaves the widget as it is, and Page fills the window ground. Every other role sets the text
 * colours for each state and, except TextOnly, the grounds as well.
 */
#include "app/panel/PanelLook.h"

#include <QPalette>

namespace wenlark {

QFont panelFont(int pixelSize)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void colourControl(QWidget* widget, ColourRole role, const QColor& background, const QColor& muted, const QColor& text)
{
    if (role == ColourRole::Own)
        return;
    QPalette palette = widget->palette();
    if (role == ColourRole::Page) {
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::WindowText, text);
        widget->setAutoFillBackground(true);
        widget->setPalette(palette);
        return;
    }
    // Muted stands on the muted colour and any other role on the background. White text on black
    // gives greyed text of (127, 127, 127).
    const QColor& behind = role == ColourRole::Muted ? muted : background;
    // A disabled control shows greyed text: half way between the text and its ground.
    const QColor greyed((text.red() + behind.red()) / 2, (text.green() + behind.green()) / 2,
                        (text.blue() + behind.blue()) / 2);
    for (QPalette::ColorRole textRole : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, textRole, text);
        palette.setColor(QPalette::Inactive, textRole, text);
        palette.setColor(QPalette::Disabled, textRole, greyed);
    }
    // TextOnly keeps the widget's own grounds and fill.
    if (role != ColourRole::TextOnly) {
        for (QPalette::ColorRole backRole : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(backRole, behind);
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

} // namespace wenlark
