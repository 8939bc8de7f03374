// The background work on a book read through its line index: its automatic
// chapter labels arrive on the GUI thread and show with one repaint.
#include <QMetaObject>

#include "app/ReaderWindow.h"
#include "document/IndexedLines.h"

namespace wenlark {

void ReaderWindow::openBookChanged()
{
    m_bookWork.stop();
    const int round = ++m_bookWorkRound;
    const std::shared_ptr<IndexedLines>& indexed = m_state.Lines.indexed();
    if (!m_state.FileLoaded || !indexed || indexed->facts().chapterLabels)
        return;
    m_bookWork.start(m_state.FilePath, *indexed, m_state.LineCount, [this, round](BookWorkResults results) {
        QMetaObject::invokeMethod(
            this, [this, round, results = std::move(results)] { takeBookWork(round, results); }, Qt::QueuedConnection);
    });
}

void ReaderWindow::takeBookWork(int round, const BookWorkResults& results)
{
    if (round != m_bookWorkRound || m_shutDown)
        return;
    m_state.SubLabels = results.chapterLabels;
    repaint();
}

} // namespace wenlark
