#include "app/ChapterSource.h"

#include <QtConcurrent/QtConcurrentRun>

namespace wenlark {

ChapterSource::ChapterSource(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<Found>::finished, this, &ChapterSource::collect);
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
    m_makeLines = nullptr;
    m_choices = std::move(choices);
    m_list.reset();
    start();
}

void ChapterSource::loadLater(const std::u16string& identity, LinesMaker makeLines, ChapterChoices choices)
{
    m_watcher.waitForFinished();
    m_identity = identity;
    m_lines.reset();
    m_makeLines = std::move(makeLines);
    m_choices = std::move(choices);
    m_list.reset();
    start();
}

void ChapterSource::clear()
{
    m_watcher.waitForFinished();
    m_identity.clear();
    m_lines.reset();
    m_makeLines = nullptr;
    m_list.reset();
    m_again = false;
}

void ChapterSource::choose(ChapterChoices choices)
{
    m_choices = std::move(choices);
    if (!m_lines && !m_makeLines)
        return;
    if (m_watcher.isRunning())
        m_again = true;
    else
        start();
}

void ChapterSource::finish()
{
    // A scan that ended before its signal came is collected here too: the
    // lines made on its thread are wanted now.
    do {
        m_watcher.waitForFinished();
        collect(); // may start the scan of choices that came meanwhile
    } while (m_watcher.isRunning());
}

void ChapterSource::start()
{
    m_again = false;
    // The scan reads its own copies: the lines are shared read-only, the choices copied.
    m_watcher.setFuture(QtConcurrent::run([lines = m_lines, makeLines = m_makeLines, choices = m_choices]() mutable {
        if (!lines)
            lines = std::make_shared<const Lines>(makeLines());
        return Found{lines, findChapters(*lines, choices)};
    }));
}

void ChapterSource::collect()
{
    const QFuture<Found> done = m_watcher.future();
    if (!done.isValid() || done.resultCount() == 0 || (!m_lines && !m_makeLines))
        return;
    const Found& found = done.result();
    if (!m_lines) {
        m_lines = found.lines;
        m_makeLines = nullptr;
    }
    if (m_again) {
        start();
        return;
    }
    if (m_list && m_list->entries == found.list.entries && m_list->gaps == found.list.gaps)
        return;
    m_list = found.list;
    emit listReady();
}

} // namespace wenlark
