#pragma once

#include <QFrame>
#include <QPointer>

namespace wenlark {

// F1: every key and button of the reader on one sheet over the page, in the
// panel's colours. While it is shown it has the keyboard: F1 or Esc closes
// it, and every other key stops at it.
class KeySheet : public QFrame {
    Q_OBJECT

public:
    explicit KeySheet(QWidget* parent);

    // Centred over the parent, with the keyboard.
    void open();
    // Gives the keyboard back to where it was.
    void dismiss();
    void followColours(const QColor& background, const QColor& muted, const QColor& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPointer<QWidget> m_focusBefore;
};

} // namespace wenlark
