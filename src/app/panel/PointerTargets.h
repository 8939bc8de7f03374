#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include "document/ReadingState.h"

class QWidget;

namespace wenlark {

// Focus follows the pointer in the panel: entering a control makes it the
// wheel target and, for most, gives it the keyboard focus; the focus entering
// the book or style page makes that page the target first. One event filter
// serves every control.
class PointerTargets : public QObject {
    Q_OBJECT

public:
    enum class Focus { Take, Leave };

    PointerTargets(ReadingState& state, QObject* parent = nullptr);

    void track(QWidget* control, WheelTarget target, Focus focus);
    // A page whose entry by the keyboard focus names it, and a control that
    // names itself when it takes the focus in any other way.
    void trackFocusInto(QWidget* page, WheelTarget target);
    void trackFocusOf(QWidget* control, WheelTarget target);

    // What entering the control does; also used for a page's free area.
    void enter(QWidget* control, WheelTarget target, Focus focus);
    // Entering a tracked control, as the pointer over its caption does.
    void enterTracked(QWidget* control);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusChanged(QWidget* old, QWidget* now);

    struct Entry {
        WheelTarget target;
        Focus focus;
    };
    ReadingState& m_state;
    QHash<QObject*, Entry> m_controls;
    QHash<QWidget*, WheelTarget> m_pages;
    QHash<QWidget*, WheelTarget> m_focusNamed;
};

} // namespace wenlark
