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
    QPalette palette = widget->palette();
    if (role == ColourRole::Page) {
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::WindowText, text);
        widget->setAutoFillBackground(true);
        widget->setPalette(palette);
        return;
    }
    for (QPalette::ColorRole textRole : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(textRole, text);
    if (role != ColourRole::TextOnly) {
        const QColor& behind = role == ColourRole::Muted ? muted : background;
        for (QPalette::ColorRole backRole : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(backRole, behind);
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

} // namespace wenlark
