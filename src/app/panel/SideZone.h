#pragma once

#include <QWidget>

namespace wenlark {

// An invisible click zone at the window's left edge. Over it the pointer is
// the arrow and never hides.
class SideZone : public QWidget {
    Q_OBJECT

public:
    SideZone(const char* name, const QString& hint, QWidget* parent);

signals:
    void clicked();
    void entered();
    void left();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

} // namespace wenlark
