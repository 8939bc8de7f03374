/*
 * Places a caption label just left of an edit box, on the box's parent and centred on its height,
 * and fits a key filter to number boxes. The box must already have a parent widget.
 */
#include "app/panel/BoxLabel.h"

#include <QLabel>

#include "app/QtConversions.h"
#include "app/panel/PanelBindings.h"
#include "style/PanelControls.h"

namespace wenlark {

QLabel* labelLeftOf(QWidget* box, PanelControl labelControl, const QString& caption)
{
    constexpr int kGap = 3;
    auto* label = new QLabel(caption, box->parentWidget());
    label->setObjectName(toQt(panelControlName(labelControl)));
    label->setFont(box->parentWidget()->font());
    label->setBuddy(box); // the pointer over the caption is over the box
    const QSize size = label->sizeHint();
    const QRect place = box->geometry();
    // The label ends 3 pixels short of the box and is centred on the box's height. For example, a
    // box at left 100, top 50 and 24 high, with a 40 × 16 hint, puts the label at (57, 54).
    label->setGeometry(place.left() - kGap - size.width(), place.top() + (place.height() - size.height()) / 2,
                       size.width(), size.height());
    return label;
}

void acceptDigitsOnly(QWidget* box)
{
    // The filter is parented to the box, so it is deleted with the box.
    box->installEventFilter(new DigitKeyFilter(box));
}

} // namespace wenlark
