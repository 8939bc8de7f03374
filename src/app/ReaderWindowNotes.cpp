// What the window says of itself: the line over an empty page, the short
// notes in full screen, the key sheet, and the keys that go with them.
#include "app/ChapterListView.h"
#include "app/KeySheet.h"
#include "app/PageNote.h"
#include "app/QtConversions.h"
#include "app/ReaderWindow.h"
#include "app/SearchBar.h"
#include "document/Bookmarks.h"
#include "document/ReadingNotes.h"
#include "layout/Paging.h"

namespace wenlark {
namespace {

constexpr std::u16string_view kEmptyPageLine = u"按 S 打开书单 · 拖入 TXT 文件 · F1 查看按键";
constexpr int kNoteMilliseconds = 1500;
constexpr int kNoteBottomGap = 24;

} // namespace

void ReaderWindow::buildNotes()
{
    m_emptyPageLine = new PageNote("EmptyPageLine", PageNote::Ground::None, this);
    m_fullScreenNote = new PageNote("FullScreenNote", PageNote::Ground::Filled, this);
    m_keySheet = new KeySheet(this);
}

void ReaderWindow::updateEmptyPageLine()
{
    if (!m_emptyPageLine)
        return;
    // Not before the window shows: measuring the line loads its face, which a
    // start that opens a book never needs.
    const bool shown = !m_state.FileLoaded && !panelShown() && !m_state.PaintLocked && isVisible();
    if (shown) {
        m_emptyPageLine->setText(toQt(kEmptyPageLine), toQColor(m_state.MutedColour));
        m_emptyPageLine->move((width() - m_emptyPageLine->width()) / 2, (height() - m_emptyPageLine->height()) / 2);
    }
    m_emptyPageLine->setVisible(shown);
}

void ReaderWindow::noteInFullScreen(const std::u16string& note)
{
    if (!m_state.FullScreen || !m_state.FileLoaded)
        return;
    m_fullScreenNote->setText(toQt(note), toQColor(m_state.TextColour), toQColor(m_state.BackColour));
    m_fullScreenNote->move((width() - m_fullScreenNote->width()) / 2,
                           height() - m_fullScreenNote->height() - kNoteBottomGap);
    m_fullScreenNote->showFor(kNoteMilliseconds);
}

void ReaderWindow::jumpTo(int line)
{
    if (panelShown() || !m_state.FileLoaded)
        return;
    wholeBookIndex(); // a hit in a book just opened may lie past the first page's lines
    paintThrough([&] { return jumpToLine(m_state, m_panel, m_page, windowMetrics(), line); });
    noteInFullScreen(placeNote(m_state));
}

void ReaderWindow::toggleBookmarkWithNote()
{
    const std::vector<int> before = m_state.Labels;
    report(toggleBookmark(m_state, *this));
    if (const std::optional<std::u16string> note = bookmarkNote(before, m_state.Labels))
        noteInFullScreen(*note);
}

bool ReaderWindow::ownWidgetHasKeyboard() const
{
    return (m_keySheet && m_keySheet->isVisible()) || (m_chapterList && m_chapterList->isVisible()) ||
           (m_searchBar && m_searchBar->isVisible());
}

} // namespace wenlark
