#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include "settings/PanelControl.h"
#include "settings/WheelTarget.h"

class QWidget;

namespace wenlark {

class PanelHost;

// Focus follows the pointer in the panel: entering a control makes it the
// wheel target and, for most, gives it the keyboard focus; the focus entering
// the book or style page makes that page the target first. One event filter
// serves every control.
class PointerTargets : public QObject {
    Q_OBJECT

public:
    PointerTargets(PanelHost& host, QObject* parent = nullptr);

    // The control names the wheel target the control table gives it, in the
    // way the table says; a control with no target is left alone.
    void track(QWidget* widget, PanelControl control);
    // A page whose entry by the keyboard focus names it.
    void trackFocusInto(QWidget* page, WheelTarget target);

    // Entering a tracked control, as the pointer over its caption or over its
    // page's free area does.
    void enterTracked(QWidget* control);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusChanged(QWidget* old, QWidget* now);

    struct Entry {
        WheelTarget target;
        bool takesFocus;
    };
    PanelHost& m_host;
    QHash<QObject*, Entry> m_controls;
    QHash<QWidget*, WheelTarget> m_pages;
    QHash<QWidget*, WheelTarget> m_focusNamed;
};

} // namespace wenlark
