#pragma once

#include "app/panel/PanelPage.h"

class QCheckBox;

namespace wenlark {

// " 排 版 ": margins, top space, word and line spacing, the page-number line
// and the automatic bookmarks.
class LayoutPage : public PanelPage {
    Q_OBJECT

public:
    explicit LayoutPage(PanelWiring wiring, QWidget* parent = nullptr);

    // The automatic bookmarks live on the page-number line: greyed out without it.
    void followPageNumberLine(bool shown);

private:
    QCheckBox* m_autoBookmarks;
};

} // namespace wenlark
