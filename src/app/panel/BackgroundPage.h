#pragma once

#include "app/panel/PanelPage.h"

class QGroupBox;
class QLabel;
class QRadioButton;

namespace wenlark {

class FileList;

// " 底 纹 ": the brightness box and the pictures that can replace the slot's.
class BackgroundPage : public PanelPage {
    Q_OBJECT

public:
    explicit BackgroundPage(PanelWiring wiring, QWidget* parent = nullptr);

    FileList* pictureList() const { return m_pictures; }
    QLabel* brightnessLabel() const { return m_brightnessLabel; }
    QGroupBox* tileChoice() const { return m_tileChoice; }
    // The hidden choice shows whether the slot's picture is tiled.
    void showTileChoice(bool tiled);

private:
    FileList* m_pictures;
    QLabel* m_brightnessLabel;
    QGroupBox* m_tileChoice;
    QRadioButton* m_stretched;
    QRadioButton* m_tiled;
};

} // namespace wenlark
