#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>
#include <optional>
#include <string>
#include <vector>

#include "document/BookSearch.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace wenlark {

// "/": a search bar at the bottom of the page with the hits above it. It
// searches the open book as the user types, from one character beyond ASCII
// or two ASCII characters on; each row shows a hit on its line, marked.
// While it is open it has the keyboard: Up and Down choose a hit, Enter jumps
// to it, Esc closes. The last search's hits stay for F3 and Shift+F3.
class SearchBar : public QFrame {
    Q_OBJECT

public:
    // Rows beyond this many are summed up in one last row.
    static constexpr int kMaxRows = 10000;

    explicit SearchBar(QWidget* parent);
    ~SearchBar() override;

    // Over the bottom of the parent, with the keyboard, for the book at `path`;
    // the choice starts at the first hit at or after `readingLine`.
    void open(const std::u16string& path, TextEncoding encoding, int readingLine);
    // Gives the keyboard back to where it was; the search runs on.
    void dismiss();

    // The next (+1) or previous (-1) hit of the last search in `path` after
    // the last one chosen; nothing when that search found nothing.
    std::optional<int> stepHit(const std::u16string& path, int direction, int readingLine);

    // The book the last search ran in.
    const std::u16string& bookPath() const { return m_path; }

signals:
    // The user chose a hit on this line of bookPath().
    void hitChosen(int line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(const QString& text);
    void receive(unsigned generation, std::vector<SearchHit> hits);
    void finish(unsigned generation, const SearchSummary& summary);
    void moveChoice(int rows);
    void chooseCurrent();
    void placeOverParent();

    QListWidget* m_list;
    QLineEdit* m_edit;
    QLabel* m_count;
    QPointer<QWidget> m_focusBefore;
    std::u16string m_path;
    std::optional<TextEncoding> m_encoding; // the book's, once a search has decided it
    int m_readingLine = 0;
    unsigned m_generation = 0;
    std::vector<int> m_hitLines; // every hit of the last search, in book order
    int m_chosen = -1;           // the hit last jumped to
    bool m_choicePlaced = false;
    QElapsedTimer m_clock;
    SearchJob m_job; // last: stopped and joined before the rest goes
};

} // namespace wenlark
