#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/ChapterChoices.h"

namespace wenlark {

// The chapter list of the open book, found off the GUI thread. It holds its
// own copy of the book's lines, taken when the list is first asked for (for a
// book read through its line index, decoded on the scan's thread as well), so
// the scan never waits on the window and the window never on the scan.
class ChapterSource : public QObject {
    Q_OBJECT

public:
    using Lines = std::vector<std::u16string>;
    // Makes the copy of the lines, on the scan's thread.
    using LinesMaker = std::function<Lines()>;

    explicit ChapterSource(QObject* parent = nullptr);
    ~ChapterSource() override;

    // Whether the lines held are those of the book `identity` names.
    bool holds(const std::u16string& identity) const { return (m_lines || m_makeLines) && m_identity == identity; }
    // Takes a copy of a book's lines and the reader's choices for it, and starts the scan.
    void load(const std::u16string& identity, Lines lines, ChapterChoices choices);
    // The same, with the copy made on the scan's thread: lines() is null until the list is found.
    void loadLater(const std::u16string& identity, LinesMaker makeLines, ChapterChoices choices);
    // Forgets the book: a closed book is not listed.
    void clear();
    // Scans again with other choices; the list that follows replaces the current one.
    void choose(ChapterChoices choices);

    const ChapterChoices& choices() const { return m_choices; }
    std::shared_ptr<const Lines> lines() const { return m_lines; }
    // The list of the latest choices, once found.
    const std::optional<ChapterList>& list() const { return m_list; }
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
    std::optional<ChapterList> m_list;
    LinesMaker m_makeLines; // the copy to make, until the first scan has made it
    struct Found {
        std::shared_ptr<const Lines> lines;
        ChapterList list;
    };
    QFutureWatcher<Found> m_watcher;
    // Choices asked for while a scan ran: scanned as soon as it ends.
    bool m_again = false;
};

} // namespace wenlark
