/*
 * Fills a list widget with one folder's entries from listFolder, showing a display name (bracketed
 * for folders) while keeping each entry's raw name in the item's data. A click or Enter joins the
 * folder kept by the last showFolder call with that raw name and emits the result. The row height
 * set by setItemHeight applies to rows already listed and to every row added later.
 */
#include "app/panel/FileList.h"

#include <QKeyEvent>

#include "app/QtConversions.h"
#include "base/FileNames.h"

namespace wenlark {
namespace {

// The raw name is kept apart from the shown text, which may be bracketed or changed by
// displayedFileName.
constexpr int kNameRole = Qt::UserRole;

} // namespace

FileList::FileList(Folders folders, QWidget* parent) : QListWidget(parent), m_folders(folders)
{
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemClicked, this, &FileList::choose);
}

void FileList::showFolder(const std::u16string& folder, std::u16string_view mask)
{
    m_folder = folder;
    // The trailing slash lets choose append a name directly: "books" becomes "books/". An empty
    // folder stays empty, so the emitted path is then the bare name.
    if (!m_folder.empty() && m_folder.back() != u'/')
        m_folder += u'/';
    clear();
    // The last argument is true only for a list built with Folders::Listed.
    const std::vector<FolderEntry> entries = listFolder(m_folder, mask, m_folders == Folders::Listed);
    // Turning updates off while the rows are added avoids a repaint for each row.
    setUpdatesEnabled(false);
    for (const FolderEntry& entry : entries) {
        const QString shown = toQt(displayedFileName(entry.name));
        auto* item = new QListWidgetItem(entry.isFolder ? QLatin1Char('[') + shown + QLatin1Char(']') : shown);
        item->setData(kNameRole, toQt(entry.name));
        // A height of 0 means none has been set, so Qt's own item size is kept.
        if (m_itemHeight > 0)
            item->setSizeHint(QSize(0, m_itemHeight));
        addItem(item);
    }
    setUpdatesEnabled(true);
}

void FileList::setItemHeight(int height)
{
    m_itemHeight = height;
    for (int row = 0; row < count(); ++row)
        item(row)->setSizeHint(QSize(0, height));
}

void FileList::keyPressEvent(QKeyEvent* event)
{
    // Enter with no current item falls through to the list's own key handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        choose(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FileList::choose(QListWidgetItem* item)
{
    if (!item)
        return;
    // For example, a folder of "books/" and a stored name of "a.txt" emit "books/a.txt".
    emit entryChosen(m_folder + toU16(item->data(kNameRole).toString()));
}

} // namespace wenlark
