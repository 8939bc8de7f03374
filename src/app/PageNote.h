#pragma once

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace wenlark {

// A line of text drawn over the page: it lives in a widget of its own, so
// the page's drawing underneath stays exactly as the paint pass left it, and
// clicks pass through to the page.
class PageNote : public QWidget {
    Q_OBJECT

public:
    enum class Ground { None, Filled };
    PageNote(const char* name, Ground ground, QWidget* parent);

    QString text() const { return m_text; }
    // Sets the text and the colours, and fits the widget around the text.
    void setText(const QString& text, const QColor& textColour, const QColor& groundColour = {});
    // Shows the note for `milliseconds`, then hides it again.
    void showFor(int milliseconds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_textColour;
    QColor m_groundColour;
    Ground m_ground;
    QTimer m_hideTimer;
};

} // namespace wenlark
