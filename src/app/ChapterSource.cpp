#include "app/ChapterSource.h"

#include <QtConcurrent/QtConcurrentRun>

namespace wenlark {

ChapterSource::ChapterSource(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<ChapterList>::finished, this, &ChapterSource::collect);
}

ChapterSource::~ChapterSource()
{
    m_watcher.waitForFinished();
}

void ChapterSource::load(const std::u16string& identity, Lines lines, ChapterChoices choices)
{
    m_watcher.waitForFinished();
    m_identity = identity;
    m_lines = std::make_shared<const Lines>(std::move(lines));
    m_openLines = nullptr;
    m_choices = std::move(choices);
    m_list.reset();
    start();
}

void ChapterSource::loadLater(const std::u16string& identity, LinesOpener openLines, ChapterChoices choices,
                              std::shared_ptr<const ChapterList> known)
{
    m_watcher.waitForFinished();
    m_identity = identity;
    m_lines.reset();
    m_openLines = std::move(openLines);
    m_choices = std::move(choices);
    m_list = std::move(known);
    if (m_list)
        m_watcher.setFuture(QFuture<ChapterList>()); // the last book's scan is not collected for this one
    else
        start();
}

void ChapterSource::clear()
{
    m_watcher.waitForFinished();
    m_identity.clear();
    m_lines.reset();
    m_openLines = nullptr;
    m_list.reset();
    m_again = false;
}

void ChapterSource::choose(ChapterChoices choices)
{
    m_choices = std::move(choices);
    if (!m_lines && !m_openLines)
        return;
    if (m_watcher.isRunning())
        m_again = true;
    else
        start();
}

void ChapterSource::finish()
{
    // A scan that ended before its signal came is collected here too: its
    // list is wanted now.
    do {
        m_watcher.waitForFinished();
        collect(); // may start the scan of choices that came meanwhile
    } while (m_watcher.isRunning());
}

void ChapterSource::start()
{
    m_again = false;
    // The scan reads its own copies: held lines are shared read-only, a book
    // read through its index through a reader of the scan's own, the choices copied.
    m_watcher.setFuture(QtConcurrent::run([lines = m_lines, openLines = m_openLines, choices = m_choices] {
        if (lines)
            return findChapters(*lines, choices);
        const BookLines own = openLines();
        return findChapters(own, choices);
    }));
}

void ChapterSource::collect()
{
    const QFuture<ChapterList> done = m_watcher.future();
    if (!done.isValid() || done.resultCount() == 0 || (!m_lines && !m_openLines))
        return;
    if (m_again) {
        start();
        return;
    }
    // Copied: taking the result would leave the future unfinished for the watcher's later waits.
    auto found = std::make_shared<const ChapterList>(done.result());
    if (m_list && m_list->entries == found->entries && m_list->gaps == found->gaps)
        return;
    m_list = std::move(found);
    emit listReady();
}

} // namespace wenlark
