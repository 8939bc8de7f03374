#pragma once

#include "app/panel/PanelPage.h"

class QLabel;
class QPushButton;

namespace wenlark {

class FileList;

// " 文 件 ": the books of the program folder; a click or Enter opens one.
// Below the list, a button opens a book from any folder.
class BookListPage : public PanelPage {
    Q_OBJECT

public:
    explicit BookListPage(PanelWiring wiring, QWidget* parent = nullptr);

    FileList* bookList() const { return m_books; }
    QLabel* notes() const { return m_notes; }

private:
    FileList* m_books;
    QLabel* m_notes;
    QPushButton* m_openOther;
};

} // namespace wenlark
