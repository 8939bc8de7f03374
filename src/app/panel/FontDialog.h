#pragma once

#include <QDialog>
#include <array>

#include "style/FontChoice.h"

class QButtonGroup;
class QLabel;
class QListWidget;
class QSpinBox;

namespace wenlark {

// The reading font's dialog: a face (those that can draw Chinese first, then
// the rest under a line), a size in points and one of the sixteen standard
// colours. A cancelled dialog gives back the font it was opened with.
class FontDialog : public QDialog {
    Q_OBJECT

public:
    FontDialog(const FontDialogChoice& initial, QWidget* parent = nullptr);

    // What the dialog holds now: the user's choice while it is open.
    FontDialogChoice choice() const;
    // Shows it modally and returns its font, confirmed or not.
    static FontDialogChoice run(const FontDialogChoice& initial, QWidget* parent);

private:
    void showSample();

    FontDialogChoice m_initial;
    QListWidget* m_faces;
    QSpinBox* m_size;
    QButtonGroup* m_colours;
    QLabel* m_sample;
};

} // namespace wenlark
