#pragma once

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <array>
#include <optional>

namespace wenlark {

// F1: every key and button of the reader on one sheet over the page, in the
// panel's colours. While it is shown it has the keyboard: F1 or Esc closes
// it, and every other key stops at it. Its lines are made when it first
// opens: a start that never shows the sheet makes only the empty frame.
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
    void buildLines();
    void colourTitles();

    QPointer<QWidget> m_focusBefore;
    std::optional<std::array<QColor, 3>> m_colours; // the background, muted and text colours, once given
    bool m_linesBuilt = false;
};

} // namespace wenlark
