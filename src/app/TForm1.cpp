#include "app/TForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "app/QtText.h"
#include "document/BookChoice.h"
#include "document/Bookmarks.h"
#include "layout/BookmarkBar.h"
#include "layout/FormPaint.h"
#include "settings/SettingsIo.h"

namespace wenlark {

TForm1::TForm1(const QString& appDir)
{
    m_state.AppDir = toU16(appDir);
    m_state.Settings = IniFile(m_state.AppDir + u"Wenlark.ini");
    setMinimumSize(800, 600);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pointerTimer.setInterval(2500);
    connect(&m_pointerTimer, &QTimer::timeout, this, [this] { Timer2Timer(); });
    qApp->installEventFilter(this);
}

TForm1::~TForm1()
{
    qApp->removeEventFilter(this);
}

WindowMetrics TForm1::windowMetrics() const
{
    WindowMetrics metrics;
    metrics.clientWidth = width();
    metrics.clientHeight = height();
    metrics.windowTop = frameGeometry().top();
    metrics.panelVisible = false; // FIXME: the settings panel is not built yet
    return metrics;
}

void TForm1::paintEvent(QPaintEvent*)
{
    // A resize or an expose may come before any page was laid out for this size.
    if (m_page.empty() && !m_state.PaintLocked)
        report(FormPaint(m_state, m_panel, m_page, windowMetrics()));
    QPainter painter(this);
    painter.fillRect(rect(), QColor(m_state.BackRed, m_state.BackGreen, m_state.BackBlue));
    m_page.replay(painter, m_glyphs, m_backgrounds);
}

void TForm1::repaint()
{
    // The whole pass runs now, so DrawLine/DrawChar are current when this returns.
    // Whatever asked for it may have rebuilt the background, so its scaled copy goes too;
    // page turns do not come this way and keep it.
    m_backgrounds.invalidate();
    m_page.clear();
    if (!m_state.PaintLocked)
        report(FormPaint(m_state, m_panel, m_page, windowMetrics()));
    update();
}

void TForm1::showBookmarkBar()
{
    ShowBookLab(m_state, m_panel, m_page, windowMetrics());
    update();
}

void TForm1::showTitle(const std::u16string& title)
{
    setWindowTitle(toQt(title));
}

Status TForm1::saveAllSettings()
{
    return IniSave(m_state, m_panel);
}

void TForm1::showBookList(const std::u16string&, std::u16string_view mask)
{
    // FIXME: the book list arrives with the settings panel; its mask is kept meanwhile.
    m_panel.setText(PanelControl::FileListBox1, std::u16string(mask));
}

void TForm1::report(const Status& status)
{
    if (status.ok() || m_reportingError)
        return;
    m_reportingError = true; // one box at a time, even if the box's own events paint
    QMessageBox::critical(this, windowTitle(), toQt(status.message()));
    m_reportingError = false;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormDestroy();
    event->accept();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    std::vector<std::u16string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.push_back(toU16(url.toLocalFile()));
    }
    event->acceptProposedAction();
    report(DragFileProc(m_state, *this, paths));
}

} // namespace wenlark
