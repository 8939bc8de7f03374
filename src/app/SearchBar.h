#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/SearchHitModel.h"
#include "document/HitLines.h"
#include "document/LibrarySearch.h"

class QLabel;
class QLineEdit;
class QListView;

namespace wenlark {

// Where a search looks: the open book (本书) or every book of the book list (书库).
enum class SearchScope { Book, Library };

// "/": a search bar at the bottom of the page with the hits above it. It
// searches as the user types, from one character beyond ASCII or two ASCII
// characters on; each row names the hit's chapter (and its book, in the
// library) and shows the hit on its line, marked. While it is open it has
// the keyboard: Up and Down choose a hit, Enter jumps to it, Tab switches
// between the book and the library, Esc closes. The last search's hits stay
// for F3 and Shift+F3. Its box and list are made when it first opens: a
// start that never searches makes only the empty frame.
class SearchBar : public QFrame {
    Q_OBJECT

public:
    // Rows beyond this many are summed up in one last row.
    static constexpr int kMaxRows = 10000;

    using LibraryBooks = std::function<std::vector<SearchBook>()>;
    // The heading of the open book's chapter that holds a line; empty when none is known.
    using ChapterHeading = std::function<std::u16string(int line)>;

    SearchBar(QWidget* parent, LibraryBooks library, ChapterHeading chapterOf);
    ~SearchBar() override;

    // Over the bottom of the parent, with the keyboard, with the book at
    // `path` open; the choice starts at the first hit in it at or after `readingLine`.
    void open(const std::u16string& path, TextEncoding encoding, int readingLine);
    // Gives the keyboard back to where it was; the search runs on.
    void dismiss();

    // The next (+1) or previous (-1) hit of the last search in `path` after
    // the last one chosen; nothing when that search found nothing there.
    std::optional<int> stepHit(const std::u16string& path, int direction, int readingLine);

    SearchScope scope() const { return m_scope; }
    // Where the chapters of books not open are looked up (IndexCache.h), for the library's rows.
    void useCacheFolder(std::u16string folder) { m_cacheFolder = std::move(folder); }
    // The rows of the open book name their chapters afresh: its chapter list has come.
    void refreshChapters();
    // The page's colours, as the chapter list takes them.
    void followColours(const QColor& background, const QColor& muted, const QColor& text);

signals:
    // The user chose a hit on this line of the book at `path`.
    void hitChosen(const QString& path, int line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void colourControls();
    void search(const QString& text);
    void switchScope();
    // A batch of one book's hits as the search thread hands it over: the line
    // of each, and rows for those that may be listed.
    struct ReceivedHits {
        std::vector<int> lines;
        std::vector<SearchHitModel::Row> rows;
    };
    static ReceivedHits compacted(std::size_t book, std::vector<SearchHit>&& hits);
    void receive(unsigned generation, std::size_t book, ReceivedHits hits);
    // The first hit in `rows` on or after the reading line in the open book, if any, is chosen.
    void placeChoice(int firstRow);
    void finish(unsigned generation, const LibrarySummary& summary);
    QString rowLabel(const SearchHitModel::Row& row) const;
    // The book's place among those the last search looked in; -1 when it was not one of them.
    int bookIndex(const std::u16string& path) const;
    void moveChoice(int rows);
    void chooseCurrent();
    void placeOverParent();

    LibraryBooks m_library;
    ChapterHeading m_chapterOf;
    QListView* m_list = nullptr; // the list, the scope, the box and the count: made at the first open
    SearchHitModel* m_rows = nullptr;
    QLabel* m_scopeLabel = nullptr;
    QLineEdit* m_edit = nullptr;
    QLabel* m_count = nullptr;
    QPointer<QWidget> m_focusBefore;
    std::optional<std::array<QColor, 3>> m_colours; // the background, muted and text colours, once given
    SearchScope m_scope = SearchScope::Book;
    std::u16string m_openPath; // the open book, as the bar was last opened
    std::u16string m_cacheFolder;
    TextEncoding m_openEncoding = TextEncoding::Cp936;
    int m_readingLine = 0;
    unsigned m_generation = 0;
    std::vector<SearchBook> m_books; // the books the last search looked in
    HitLines m_hitLines;             // every hit of the last search; the rows are its first ones
    std::u16string m_chosenPath;     // the book the last stepped or chosen hit is in
    int m_chosen = -1;               // that hit, among the book's hits
    bool m_choicePlaced = false;
    QElapsedTimer m_clock;
    qint64 m_firstRowsMs = -1; // when the last search's first hits reached the list
    LibrarySearchJob m_job;    // last: stopped and joined before the rest goes
};

} // namespace wenlark
