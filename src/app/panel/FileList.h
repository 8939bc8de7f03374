#pragma once

#include <QListWidget>
#include <string>
#include <string_view>

#include "document/FolderListing.h"

namespace wenlark {

// A list of one folder's entries that match a mask: folders bracketed, then
// files. A click or Enter hands the entry's full path on.
class FileList : public QListWidget {
    Q_OBJECT

public:
    enum class Folders { Listed, Left };

    FileList(Folders folders, QWidget* parent = nullptr);

    // Reads the folder afresh.
    void showFolder(const std::u16string& folder, std::u16string_view mask);
    void setItemHeight(int height);

signals:
    void entryChosen(const std::u16string& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(QListWidgetItem* item);

    Folders m_folders;
    std::u16string m_folder;
    int m_itemHeight = 0;
};

} // namespace wenlark
