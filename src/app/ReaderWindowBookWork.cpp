// The background work on a book read through its line index: the rest of an
// index that stopped at the first page arrives first, then the automatic
// chapter labels, each shown with one repaint, with the chapter list T shows. Input never meets a part of an
// index: the first key, notch or click waits for the whole of it.
#include <QMetaObject>

#include "app/ReaderWindow.h"
#include "document/Book.h"
#include "document/IndexedLines.h"

namespace wenlark {

void ReaderWindow::openBookChanged()
{
    m_bookWork.stop();
    ++m_bookWorkRound;
    m_bookWorkWaiting = !m_firstPageShown;
    if (!m_bookWorkWaiting)
        startBookWork();
}

void ReaderWindow::startBookWork()
{
    m_bookWorkWaiting = false;
    const int round = m_bookWorkRound;
    const std::shared_ptr<IndexedLines>& indexed = m_state.Lines.indexed();
    if (!m_state.FileLoaded || !indexed ||
        (indexed->facts().chapterLabels && !indexed->facts().restFrom && !indexed->facts().encodingFromStart))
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
    const bool grown = takeWholeIndex(m_state, results.wholeIndex);
    if (results.chapterLabels)
        m_state.SubLabels = *results.chapterLabels;
    if (results.chapterList && m_state.Lines.indexed()) // T takes it from here
        m_state.Lines.indexed()->facts().chapterList = results.chapterList;
    if (grown || results.chapterLabels)
        repaint();
}

void ReaderWindow::wholeBookIndex()
{
    if (m_bookWorkWaiting) // input before the first page was on screen
        startBookWork();
    const std::shared_ptr<IndexedLines>& indexed = m_state.Lines.indexed();
    if (!m_state.FileLoaded || !indexed || !indexed->facts().restFrom)
        return;
    // The line count, the bar's scale and the last page are the whole book's
    // from the first input on. When the work failed (the file went), the book
    // stays what is known of it.
    takeWholeIndex(m_state, m_bookWork.waitForWholeIndex());
}

} // namespace wenlark
