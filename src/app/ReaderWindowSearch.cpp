// The search: "/" opens the bar over the bottom of the page, a chosen hit
// shows its line as Home and End show theirs, F3 and Shift+F3 step through
// the last search's hits with the bar closed.
#include "app/ReaderWindow.h"
#include "app/SearchBar.h"

namespace wenlark {

void ReaderWindow::buildSearchBar()
{
    m_searchBar = new SearchBar(this);
    connect(m_searchBar, &SearchBar::hitChosen, this, [this](int line) {
        // Another book may have come in meanwhile (a drop, a later start's book).
        if (m_searchBar->bookPath() == m_state.FilePath)
            jumpTo(line);
    });
}

void ReaderWindow::openSearchBar()
{
    if (!m_state.FileLoaded || panelShown())
        return;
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
