#pragma once

#include "app/panel/PanelPage.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace wenlark {

// " 字 符 ": the font button, the size box and the rendering choices.
class FontPage : public PanelPage {
    Q_OBJECT

public:
    explicit FontPage(PanelWiring wiring, QWidget* parent = nullptr);

    QLabel* sizeLabel() const { return m_sizeLabel; }

private:
    QPushButton* m_fontButton;
    QLineEdit* m_sizeBox;
    QLabel* m_sizeLabel;
};

} // namespace wenlark
