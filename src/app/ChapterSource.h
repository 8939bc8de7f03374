#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/BookLines.h"
#include "document/ChapterChoices.h"

namespace wenlark {

// The chapter list of the open book, found off the GUI thread. For a book held
// decoded it holds its own copy of the lines, taken when the list is first
// asked for; a book read through its line index is read by each scan through
// a reader of its own, opened on the scan's thread, and never copied whole.
// So the scan never waits on the window and the window never on the scan.
class ChapterSource : public QObject {
    Q_OBJECT

public:
    using Lines = std::vector<std::u16string>;
    // Opens a reader of the book's lines for one scan, on the scan's thread.
    using LinesOpener = std::function<BookLines()>;

    explicit ChapterSource(QObject* parent = nullptr);
    ~ChapterSource() override;

    // Whether the lines held are those of the book `identity` names.
    bool holds(const std::u16string& identity) const { return (m_lines || m_openLines) && m_identity == identity; }
    // Takes a copy of a book's lines and the reader's choices for it, and starts the scan.
    void load(const std::u16string& identity, Lines lines, ChapterChoices choices);
    // The same for a book read through its index: each scan reads it through
    // `openLines`. A list already found for these choices (`known`) is taken
    // as it is, and the book is read only when other choices want a scan.
    void loadLater(const std::u16string& identity, LinesOpener openLines, ChapterChoices choices,
                   std::shared_ptr<const ChapterList> known = nullptr);
    // Forgets the book: a closed book is not listed.
    void clear();
    // Scans again with other choices; the list that follows replaces the current one.
    void choose(ChapterChoices choices);

    const ChapterChoices& choices() const { return m_choices; }
    // The list of the latest choices, once found; null before.
    const ChapterList* list() const { return m_list.get(); }
    // Waits for the scan under way, if any.
    void finish();

signals:
    void listReady();

private:
    void start();
    void collect();

    std::u16string m_identity;
    std::shared_ptr<const Lines> m_lines;
    ChapterChoices m_choices;
    std::shared_ptr<const ChapterList> m_list;
    LinesOpener m_openLines; // for a book read through its index, instead of m_lines
    QFutureWatcher<ChapterList> m_watcher;
    // Choices asked for while a scan ran: scanned as soon as it ends.
    bool m_again = false;
};

} // namespace wenlark
