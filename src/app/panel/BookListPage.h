#pragma once

#include "app/panel/PanelPage.h"

class QLabel;

namespace wenlark {

class FileList;

// " 文 件 ": the books of the program folder; a click or Enter opens one.
class BookListPage : public PanelPage {
    Q_OBJECT

public:
    explicit BookListPage(PanelWiring wiring, QWidget* parent = nullptr);

    FileList* bookList() const { return m_books; }
    QLabel* notes() const { return m_notes; }

private:
    FileList* m_books;
    QLabel* m_notes;
};

} // namespace wenlark
