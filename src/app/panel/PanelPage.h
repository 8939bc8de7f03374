#pragma once

#include <QWidget>

#include "app/panel/PanelLook.h"
#include "document/ReadingState.h"
#include "settings/PanelState.h"

class QLineEdit;

namespace wenlark {

class PanelBindings;
class PanelHost;
class PointerTargets;

// What every page is built with.
struct PanelWiring {
    PanelHost& host;
    PanelBindings& bindings;
    PointerTargets& targets;
};

// A tab page of the settings panel. The pointer moving over its free area
// (nothing there, or only a label) targets the page's main box, where a page has one.
class PanelPage : public QWidget {
    Q_OBJECT

public:
    PanelPage(const char* name, PanelWiring wiring, QWidget* parent = nullptr);

protected:
    // A control of the table at its place, naming its wheel target as the table says.
    template <typename Widget>
    Widget* addControl(Widget* widget, PanelControl control, QRect place)
    {
        placed(widget, control, place);
        trackPointer(widget, control);
        return widget;
    }
    // A digits-only box that shows a live value and is the wheel target while
    // the pointer is over it.
    QLineEdit* addNumberBox(PanelControl control, QRect place);
    // The pointer over the page's free area enters the box.
    void setFreeAreaBox(QWidget* box) { m_freeAreaBox = box; }
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void childEvent(QChildEvent* event) override;

    PanelWiring m_wiring;

private:
    void trackPointer(QWidget* widget, PanelControl control);

    QWidget* m_freeAreaBox = nullptr;
};

} // namespace wenlark
