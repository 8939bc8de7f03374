// The search: "/" opens the bar over the bottom of the page, a chosen hit
// shows its line as Home and End show theirs (a hit in another book of the
// library opens that book first, as the book list does), F3 and Shift+F3
// step through the last search's hits with the bar closed.
#include "app/ChapterSource.h"
#include "app/QtConversions.h"
#include "app/ReaderWindow.h"
#include "app/SearchBar.h"
#include "document/IndexCache.h"
#include "document/LibrarySearch.h"

namespace wenlark {

void ReaderWindow::buildSearchBar()
{
    m_searchBar = new SearchBar(
        this, [this] { return listedBooks(m_state); }, [this](int line) { return chapterHeadingAt(line); });
    connect(m_searchBar, &SearchBar::hitChosen, this, [this](const QString& chosen, int line) {
        const std::u16string path = toU16(chosen);
        // Another book may have come in meanwhile (a drop, a later start's
        // book): a hit of the book searched alone no longer belongs to the page.
        if (path != m_state.FilePath) {
            if (m_searchBar->scope() != SearchScope::Library)
                return;
            openChosenBook(path);
            if (!m_state.FileLoaded || m_state.FilePath != path)
                return;
        }
        jumpTo(line);
    });
    connect(m_chapters, &ChapterSource::listReady, m_searchBar, &SearchBar::refreshChapters);
    m_searchBar->useCacheFolder(m_state.AppDir + std::u16string(kIndexCacheFolder));
}

void ReaderWindow::openSearchBar()
{
    if (!m_state.FileLoaded || panelShown())
        return;
    prepareChapters(); // the rows name their chapters once the list is found
    m_searchBar->open(m_state.FilePath, m_state.Encoding, m_state.PageLine);
}

void ReaderWindow::stepSearchHit(int direction)
{
    if (!m_state.FileLoaded)
        return;
    if (const std::optional<int> line = m_searchBar->stepHit(m_state.FilePath, direction, m_state.PageLine))
        jumpTo(*line);
}

} // namespace wenlark
