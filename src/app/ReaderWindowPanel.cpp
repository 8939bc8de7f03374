// The settings panel as the window sees it.
#include "app/ReaderWindow.h"

namespace wenlark {

void ReaderWindow::togglePanel()
{
    if (m_panelShown) {
        m_panelShown = false;
        report(saveAllSettings());
        m_state.WheelTarget = WheelTarget::Form1;
        m_tooltipsOn = true;
        return;
    }
    m_panelShown = true;
    m_state.WheelTarget = WheelTarget::PageControl1;
    unsetCursor();
    m_tooltipsOn = true;
}

} // namespace wenlark
