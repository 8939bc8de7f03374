/*
 * Builds the book list panel page: a file list whose chosen path the host opens, a dark red note
 * on drag and drop, and a button asking the host to open a book elsewhere. Focus entering the page
 * makes it the TabSheet0 wheel target.
 */
#include "app/panel/BookListPage.h"

#include <QLabel>
#include <QPushButton>

#include "app/panel/FileList.h"
#include "app/panel/PanelHost.h"
#include "app/panel/PanelLook.h"
#include "app/panel/PointerTargets.h"

namespace wenlark {

BookListPage::BookListPage(PanelWiring wiring, QWidget* parent) : PanelPage("TabSheet0", wiring, parent)
{
    m_books =
        addControl(new FileList(FileList::Folders::Listed, this), PanelControl::FileListBox1, QRect(38, 38, 353, 240));
    m_books->setToolTip(QStringLiteral("单击打开"));
    m_books->setFont(panelFont(17));
    // White text for the list's entries.
    QPalette palette = m_books->palette();
    palette.setColor(QPalette::Text, Qt::white);
    m_books->setPalette(palette);
    connect(m_books, &FileList::entryChosen, this,
            [this](const std::u16string& path) { m_wiring.host.openChosenBook(path); });
    m_wiring.targets.trackFocusInto(this, WheelTarget::TabSheet0);

    m_notes = placed(new QLabel(QStringLiteral("注：窗体接受文件拖放"), this), PanelControl::LabelNotes,
                     QRect(152, 294, 121, 16));
    // Wraps within its narrow box, and fills a grey background behind the dark red text.
    m_notes->setWordWrap(true);
    m_notes->setFont(panelFont(12));
    m_notes->setAutoFillBackground(true);
    // Reuses the variable, starting from the note's own palette.
    palette = m_notes->palette();
    palette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    m_notes->setPalette(palette);

    // Right of the notes, under the list's right end: nothing of the page moves.
    m_openOther = placed(new QPushButton(QStringLiteral("打开其他文件…"), this), PanelControl::ButtonOpenOther,
                         QRect(279, 286, 112, 24));
    m_openOther->setFont(panelFont(13));
    // The keys stay with the list: Space or Enter never opens the dialog by surprise.
    m_openOther->setFocusPolicy(Qt::NoFocus);
    // The host opens the dialog; the page only relays the click.
    connect(m_openOther, &QPushButton::clicked, this, [this] { m_wiring.host.openOtherBook(); });
}

} // namespace wenlark
