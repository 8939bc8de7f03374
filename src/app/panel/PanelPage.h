#pragma once

#include <QWidget>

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
    // A digits-only box that shows a live value and is the wheel target while
    // the pointer is over it.
    QLineEdit* addNumberBox(const char* name, QRect place, PanelControl control, WheelTarget target);
    void setFreeAreaBox(QWidget* box, WheelTarget target);
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void childEvent(QChildEvent* event) override;

    PanelWiring m_wiring;

private:
    QWidget* m_freeAreaBox = nullptr;
    WheelTarget m_freeAreaTarget = WheelTarget::None;
};

} // namespace wenlark
