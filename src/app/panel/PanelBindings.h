#pragma once

#include <QObject>
#include <array>

#include "settings/PanelState.h"

class QAbstractButton;
class QLineEdit;
class QRadioButton;
class QSlider;
class QWidget;

namespace wenlark {

// Ties each panel widget to the live value it shows. A user's edit goes into
// the panel state, which runs the control's handler; a change made by the
// program is copied into the widget with its signals blocked, so no handler
// runs twice.
class PanelBindings : public QObject {
    Q_OBJECT

public:
    explicit PanelBindings(PanelState& panel, QObject* parent = nullptr);

    void bindEdit(PanelControl control, QLineEdit* edit);
    void bindCheck(PanelControl control, QAbstractButton* check);
    // One of the three engine buttons: checking it unchecks the others.
    void bindEngine(PanelControl control, QRadioButton* engine);
    // A choice of items; the live number is the checked item's index.
    void bindChoice(PanelControl control, std::array<QRadioButton*, 2> items);
    void bindSlider(PanelControl control, QSlider* slider);
    // The live text shows as the widget's hint.
    void bindHint(PanelControl control, QWidget* widget);

    // Copies the live value into its widget.
    void show(PanelControl control);

private:
    struct Bound {
        QWidget* widget = nullptr;
        std::array<QRadioButton*, 2> items{};
    };
    Bound& bound(PanelControl control) { return m_bound[static_cast<std::size_t>(control)]; }

    PanelState& m_panel;
    std::array<Bound, kPanelControlCount> m_bound;
};

// Lets through only what the number boxes take (brightnessBoxAcceptsKey:
// Backspace, Enter, Esc and the digits); keys that type nothing (arrows,
// Delete) pass as well.
class DigitKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
    static bool accepts(const QString& typed);
};

} // namespace wenlark
