/*
 * Connects panel widgets to PanelState controls in both directions. A user's edit, click or slide
 * is written into the state with setText, setChecked or setNumber, and show copies the state's
 * value back with the widget's signals blocked. The bound table is indexed by the control's enum
 * value and holds either one widget or a pair of radio items for each control. DigitKeyFilter
 * swallows key presses whose typed text the number boxes do not take.
 */
#include "app/panel/PanelBindings.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include "app/QtConversions.h"
#include "style/BrightnessBox.h"

namespace wenlark {

PanelBindings::PanelBindings(PanelState& panel, QObject* parent) : QObject(parent), m_panel(panel) {}

void PanelBindings::bindEdit(PanelControl control, QLineEdit* edit)
{
    bound(control).widget = edit;
    // textEdited fires only for typing, not for the setText in show, so the value is not written
    // back.
    connect(edit, &QLineEdit::textEdited, this, [this, control](const QString& text) {
        m_panel.setText(control, toU16(text));
        // A handler that found nothing to change leaves the typed text as it is.
    });
    show(control);
}

void PanelBindings::bindCheck(PanelControl control, QAbstractButton* check)
{
    bound(control).widget = check;
    // clicked fires only for user clicks, not for setChecked, so show's updates are not sent back.
    connect(check, &QAbstractButton::clicked, this,
            [this, control](bool checked) { m_panel.setChecked(control, checked); });
    show(control);
}

void PanelBindings::bindEngine(PanelControl control, QRadioButton* engine)
{
    bound(control).widget = engine;
    // Only true is ever sent. An engine becomes unchecked when another engine is clicked.
    connect(engine, &QAbstractButton::clicked, this, [this, control] { m_panel.setChecked(control, true); });
    show(control);
}

void PanelBindings::bindChoice(PanelControl control, std::array<QRadioButton*, 2> items)
{
    bound(control).items = items;
    for (int index = 0; index < 2; ++index) {
        connect(items[index], &QAbstractButton::clicked, this,
                [this, control, index] { m_panel.setNumber(control, index); });
    }
    show(control);
}

void PanelBindings::bindSlider(PanelControl control, QSlider* slider)
{
    bound(control).widget = slider;
    // valueChanged also fires for setValue, which is why show blocks the slider's signals.
    connect(slider, &QSlider::valueChanged, this, [this, control](int value) { m_panel.setNumber(control, value); });
    show(control);
}

void PanelBindings::bindHint(PanelControl control, QWidget* widget)
{
    bound(control).widget = widget;
    show(control);
}

void PanelBindings::show(PanelControl control)
{
    Bound& target = bound(control);
    // A control bound with bindChoice is recognised by its first item being set; its widget slot
    // is not used.
    if (target.items[0]) {
        // A number other than 0 or 1 leaves both items unchecked.
        const int chosen = m_panel.number(control);
        for (int index = 0; index < 2; ++index) {
            const QSignalBlocker blocker(target.items[index]);
            target.items[index]->setChecked(index == chosen);
        }
        return;
    }
    if (!target.widget)
        return;
    const QSignalBlocker blocker(target.widget);
    if (auto* edit = qobject_cast<QLineEdit*>(target.widget)) {
        const QString text = toQt(m_panel.text(control));
        // Skipping an equal text keeps the cursor where it is while the user types, because
        // setText moves the cursor to the end.
        if (edit->text() != text)
            edit->setText(text);
    } else if (auto* slider = qobject_cast<QSlider*>(target.widget)) {
        slider->setValue(m_panel.number(control));
    } else if (auto* button = qobject_cast<QAbstractButton*>(target.widget); button && button->isCheckable()) {
        button->setChecked(m_panel.isChecked(control));
    } else {
        target.widget->setToolTip(toQt(m_panel.text(control)));
    }
}

bool DigitKeyFilter::accepts(const QString& typed)
{
    // Delete types no character where the filter was first written; here it
    // sends DEL, which must pass for the key to work.
    if (typed.isEmpty() || typed.front() == u'\x7f')
        return true;
    // Only the first typed character is tested; for example, "5" passes when
    // brightnessBoxAcceptsKey accepts '5'.
    return brightnessBoxAcceptsKey(typed.front().unicode());
}

bool DigitKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the key press; every other event type passes on unchanged.
    if (event->type() == QEvent::KeyPress && !accepts(static_cast<QKeyEvent*>(event)->text()))
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace wenlark
