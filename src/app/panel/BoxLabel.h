#pragma once

#include <QString>

#include "settings/PanelControl.h"

class QLabel;
class QWidget;

namespace wenlark {

// The caption of an edit box, set just left of it on the same parent, its
// text centred on the box's height.
// The caption belongs to the box: the pointer over it targets the box.
QLabel* labelLeftOf(QWidget* box, PanelControl label, const QString& caption);

// Keeps only digits, Backspace, Enter and Esc typed into the box.
void acceptDigitsOnly(QWidget* box);

} // namespace wenlark
