#include "app/TForm1.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "app/QtText.h"
#include "document/Book.h"
#include "document/BookChoice.h"
#include "settings/SettingsIo.h"

namespace wenlark {

TForm1::TForm1(const QString& appDir, const QString& bookArgument)
{
    setAcceptDrops(true);
    setMinimumSize(800, 600);
    m_state.AppDir = toU16(appDir);
    m_state.Settings = IniFile(m_state.AppDir + u"Wenlark.ini");
    IniLoad(m_state, m_panel);
    m_state.PaintLocked = false;

    if (!bookArgument.isEmpty())
        m_state.FilePath = toU16(bookArgument);
    FindFile(m_state);
    report(FileOpen(m_state, *this));
    showTitle(m_state.WindowTitle);
}

void TForm1::paintEvent(QPaintEvent*)
{
    // FIXME: pages are not drawn yet; this shows which book is open and where.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(238, 232, 214));
    painter.setPen(QColor(40, 40, 40));
    QString text = QStringLiteral("Wenlark v2.2");
    if (m_state.FileLoaded) {
        text = QStringLiteral("%1\n%2 / %3")
                   .arg(toQt(m_state.BookName))
                   .arg(m_state.PageLine + 1)
                   .arg(m_state.LineCount);
    }
    painter.drawText(rect(), Qt::AlignCenter, text);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    report(IniSave(m_state, m_panel));
    if (m_state.FileLoaded)
        report(FileClose(m_state, *this));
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

void TForm1::showTitle(const std::u16string& title)
{
    setWindowTitle(toQt(title));
}

void TForm1::repaint()
{
    QWidget::repaint();
}

Status TForm1::saveAllSettings()
{
    return IniSave(m_state, m_panel);
}

void TForm1::showBookList(const std::u16string&, std::u16string_view mask)
{
    m_panel.setText(PanelControl::FileListBox1, std::u16string(mask));
}

void TForm1::report(const Status& status)
{
    if (!status.ok())
        QMessageBox::critical(this, windowTitle(), toQt(status.message()));
}

} // namespace wenlark
