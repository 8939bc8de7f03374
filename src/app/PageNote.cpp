/*
 * Draws one line of text over the page in a child widget that lets clicks through. setText stores
 * the text and colours and resizes the widget to fit the text plus padding. showFor shows and
 * raises the note, then starts a single-shot timer that hides it. paintEvent fills a rounded
 * background only for Ground::Filled, then centres the text.
 */
#include "app/PageNote.h"

#include <QFontMetrics>
#include <QPainter>

#include "app/panel/PanelLook.h"

namespace wenlark {
namespace {

constexpr int kNoteFontPixels = 18;
constexpr int kPadding = 8;

} // namespace

PageNote::PageNote(const char* name, Ground ground, QWidget* parent) : QWidget(parent), m_ground(ground)
{
    setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFont(panelFont(kNoteFontPixels));
    // Single-shot, so calling showFor again restarts the countdown instead of adding a second
    // hide.
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void PageNote::setText(const QString& text, const QColor& textColour, const QColor& groundColour)
{
    m_text = text;
    m_textColour = textColour;
    m_groundColour = groundColour;
    const QFontMetrics metrics(font());
    // For example, text 100 pixels wide in a font 24 pixels high gives a 116 × 40 widget.
    resize(metrics.horizontalAdvance(text) + 2 * kPadding, metrics.height() + 2 * kPadding);
    update();
}

void PageNote::showFor(int milliseconds)
{
    show();
    raise();
    m_hideTimer.start(milliseconds);
}

void PageNote::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_ground == Ground::Filled) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_groundColour);
        // The corner radius equals the padding.
        painter.drawRoundedRect(rect(), kPadding, kPadding);
    }
    painter.setPen(m_textColour);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace wenlark
