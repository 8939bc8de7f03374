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
    m_choices = std::move(choices);
    m_list.reset();
    start();
}

void ChapterSource::clear()
{
    m_watcher.waitForFinished();
    m_identity.clear();
    m_lines.reset();
    m_list.reset();
    m_again = false;
}

void ChapterSource::choose(ChapterChoices choices)
{
    m_choices = std::move(choices);
    if (!m_lines)
        return;
    if (m_watcher.isRunning())
        m_again = true;
    else
        start();
}

void ChapterSource::finish()
{
    while (m_watcher.isRunning()) {
        m_watcher.waitForFinished();
        collect(); // may start the scan of choices that came meanwhile
    }
}

void ChapterSource::start()
{
    m_again = false;
    // The scan reads its own copies: the lines are shared read-only, the choices copied.
    m_watcher.setFuture(
        QtConcurrent::run([lines = m_lines, choices = m_choices] { return findChapters(*lines, choices); }));
}

void ChapterSource::collect()
{
    const QFuture<ChapterList> done = m_watcher.future();
    if (!done.isValid() || done.resultCount() == 0 || !m_lines)
        return;
    if (m_again) {
        start();
        return;
    }
    if (m_list && m_list->entries == done.result().entries && m_list->gaps == done.result().gaps)
        return;
    m_list = done.result();
    emit listReady();
}

} // namespace wenlark
