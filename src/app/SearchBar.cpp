/*
 * Implements the bar's search, from typed text to rows and F3 steps. Every change of the box, and
 * every scope switch, runs search, which raises a generation number, empties the rows and hit
 * lines and starts a LibrarySearchJob over the scope's books. The job calls back on its own
 * thread, so compacted trims each batch there, and queued calls hand it to receive and finish on
 * this object's thread, which ignore any generation but the current one. receive adds every hit
 * line to m_hitLines and at most kMaxRows rows to the model, and placeChoice selects a row.
 * chooseCurrent and stepHit share m_chosen and m_chosenPath, so F3 goes on from the last hit
 * chosen either way.
 */
#include "app/SearchBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

#include "app/QtConversions.h"
#include "app/panel/PanelLook.h"
#include "base/FileNames.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

constexpr int kMatchStartRole = SearchHitModel::kMatchStartRole;
constexpr int kMatchLengthRole = SearchHitModel::kMatchLengthRole;
constexpr int kLabelRole = SearchHitModel::kLabelRole;
// Passed to the search as the context width around each hit; the rows show that text with the
// match marked.
constexpr int kContextChars = 20;
// The share of a row the chapter and book name may take at most.
constexpr double kLabelShare = 0.35;

// The caption at the left of the box; finish also prints it in the timing lines.
QString scopeCaption(SearchScope scope)
{
    return scope == SearchScope::Book ? QStringLiteral("本书") : QStringLiteral("书库");
}

// Searches start from one character beyond ASCII or two ASCII characters.
bool isLongEnough(const QString& text)
{
    // One character at or above 0x80 is enough alone: "é" starts a search, "a" does not, "ab"
    // does.
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return true;
    return text.size() >= 2;
}

// Draws a row: its chapter (and book) in a muted colour, then the hit on its
// line, the hit marked bold on the highlight colour.
class HitDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style draws the row's background, selection and focus as usual; the label and the three
    // runs of the hit are drawn over it here.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
        // Cleared so the style draws no text of its own under the runs drawn below.
        plain.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
        const int start = index.data(kMatchStartRole).toInt();
        const int length = index.data(kMatchLengthRole).toInt();
        const bool selected = option.state & QStyle::State_Selected;
        const QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        QRect area = option.rect.adjusted(4, 0, -4, 0);
        painter->save();
        if (const QString label = index.data(kLabelRole).toString(); !label.isEmpty()) {
            const QFontMetrics metrics(option.font);
            const int natural = metrics.horizontalAdvance(label);
            // The label is held to its share of the row: in a 400-pixel area it may take 140
            // pixels, so a 200-pixel label is elided to 140, while a 90-pixel one is drawn whole.
            const int width = std::min(natural, static_cast<int>(area.width() * kLabelShare));
            QColor muted = ink;
            muted.setAlphaF(0.6f);
            painter->setFont(option.font);
            painter->setPen(muted);
            painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                              natural <= width ? label : metrics.elidedText(label, Qt::ElideRight, width));
            // The hit starts after the label's drawn width and one wide space, so it lines up the
            // same whether or not the label was elided.
            area.setLeft(area.left() + width + metrics.horizontalAdvance(QStringLiteral("　")));
        }
        // Before, match and after, from the model's roles: text "abcdef" with start 2 and length 2
        // gives "ab", "cd", "ef"; only the middle run is bold and highlighted.
        const QString parts[3] = {text.left(start), text.mid(start, length), text.mid(start + length)};
        for (int i = 0; i < 3; ++i) {
            QFont font = option.font;
            font.setBold(i == 1);
            painter->setFont(font);
            const int width = QFontMetrics(font).horizontalAdvance(parts[i]);
            if (i == 1 && length > 0) {
                // On a selected row the colours swap, Base behind and Text ink, so the mark still
                // stands apart from the selection; the fill is one pixel short at top and bottom.
                painter->fillRect(QRect(area.left(), area.top() + 1, width, area.height() - 2),
                                  option.palette.color(selected ? QPalette::Base : QPalette::Highlight));
                painter->setPen(option.palette.color(selected ? QPalette::Text : QPalette::HighlightedText));
            } else {
                painter->setPen(ink);
            }
            painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, parts[i]);
            // Each run starts where the last one ended, measured in its own font, as the bold
            // match is wider than plain text.
            area.setLeft(area.left() + width);
        }
        painter->restore();
    }
};

} // namespace

// parent must not be null: it is dereferenced at once to watch its resizes. The bar starts hidden,
// with no box or list until open builds them.
SearchBar::SearchBar(QWidget* parent, LibraryBooks library, ChapterHeading chapterOf)
    : QFrame(parent), m_library(std::move(library)), m_chapterOf(std::move(chapterOf))
{
    setObjectName(QStringLiteral("SearchBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    parent->installEventFilter(this);
    hide();
}

// Called once, from the first open. The model's labeller calls back into rowLabel, so labels
// follow the scope and chapter list at draw time. The list never takes focus, so every key reaches
// the box, whose filter handles navigation. Colours given before this point are applied at the
// end.
void SearchBar::buildControls()
{
    m_list = new QListView(this);
    m_rows = new SearchHitModel([this](const SearchHitModel::Row& row) { return rowLabel(row); }, m_list);
    m_scopeLabel = new QLabel(scopeCaption(m_scope), this);
    m_edit = new QLineEdit(this);
    m_count = new QLabel(this);
    m_list->setObjectName(QStringLiteral("SearchHits"));
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setUniformItemSizes(true);
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new HitDelegate(m_list));
    m_scopeLabel->setObjectName(QStringLiteral("SearchScope"));
    m_edit->setObjectName(QStringLiteral("SearchWord"));
    m_count->setObjectName(QStringLiteral("SearchCount"));
    auto* row = new QHBoxLayout;
    row->addWidget(m_scopeLabel);
    row->addWidget(m_edit, 1);
    row->addWidget(m_count);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_list, 1);
    layout->addLayout(row);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &SearchBar::search);
    connect(m_list, &QListView::activated, this, [this] { chooseCurrent(); });
    colourControls();
}

SearchBar::~SearchBar()
{
    m_job = LibrarySearchJob(); // no hit arrives for a bar that is gone
}

void SearchBar::open(const std::u16string& path, TextEncoding encoding, int readingLine)
{
    if (!m_edit)
        buildControls();
    // Also true on the first open, as m_openPath starts empty.
    const bool otherBook = path != m_openPath || encoding != m_openEncoding;
    m_openPath = path;
    m_openEncoding = encoding;
    m_readingLine = readingLine;
    // In the book, another book or the same book read in another encoding:
    // the old hits are gone. The library's stay.
    if (otherBook && m_scope == SearchScope::Book) {
        m_edit->clear();
        search(QString());
    }
    // The last search's rows stay; the choice starts again from the reading
    // line, at the open book's first hit from there on.
    const int rows = m_rows->hitRows();
    int choice = rows > 0 ? 0 : -1;
    for (int row = 0; row < rows; ++row) {
        const SearchHitModel::Row& hit = m_rows->hit(row);
        if (m_books[static_cast<std::size_t>(hit.book)].path == path && hit.line >= readingLine) {
            choice = row;
            break;
        }
    }
    if (choice >= 0)
        m_list->setCurrentIndex(m_rows->index(choice));
    refreshChapters();
    // Kept for dismiss; the QPointer turns null if that widget goes, and the parent then gets the
    // keyboard.
    m_focusBefore = QApplication::focusWidget();
    placeOverParent();
    show();
    raise();
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->selectAll();
}

void SearchBar::dismiss()
{
    hide();
    if (m_focusBefore)
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    else if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

// A linear look through the last search's books; the first with this path counts.
int SearchBar::bookIndex(const std::u16string& path) const
{
    const auto found =
        std::find_if(m_books.begin(), m_books.end(), [&path](const SearchBook& book) { return book.path == path; });
    return found == m_books.end() ? -1 : static_cast<int>(found - m_books.begin());
}

std::optional<int> SearchBar::stepHit(const std::u16string& path, int direction, int readingLine)
{
    const int book = bookIndex(path);
    if (book < 0)
        return std::nullopt;
    // lower_bound below needs these lines in ascending order.
    const HitLines::Lines lines = m_hitLines.of(book);
    if (lines.empty())
        return std::nullopt;
    const int count = static_cast<int>(lines.size());
    // Starts from the reading line when the last search left nothing chosen, or when the last
    // choice was in another book.
    if (m_chosen < 0 || path != m_chosenPath) {
        const auto first = std::lower_bound(lines.begin(), lines.end(), readingLine);
        m_chosen = static_cast<int>(first - lines.begin());
        if (direction < 0)
            --m_chosen;
    } else {
        m_chosen += direction;
    }
    m_chosenPath = path;
    // Wraps either way: -1 with 3 lines gives (-1 + 3) % 3 = 2, and a reading line past every hit
    // gives 3, then 0.
    m_chosen = (m_chosen % count + count) % count;
    return lines[static_cast<std::size_t>(m_chosen)];
}

void SearchBar::refreshChapters()
{
    // Nothing to relabel before the first open builds the model.
    if (m_rows)
        m_rows->relabel();
}

void SearchBar::followColours(const QColor& background, const QColor& muted, const QColor& text)
{
    // Kept so that controls built later, at the first open, take them too; the frame takes them
    // now.
    m_colours = {background, muted, text};
    colourControl(this, ColourRole::Page, background, muted, text);
    colourControls();
}

void SearchBar::colourControls()
{
    // Before colours are given, or before the controls exist, nothing is coloured.
    if (!m_colours || !m_edit)
        return;
    const auto& [background, muted, text] = *m_colours;
    colourControl(m_list, ColourRole::Background, background, muted, text);
    colourControl(m_edit, ColourRole::Muted, background, muted, text);
    for (QLabel* label : {m_scopeLabel, m_count})
        colourControl(label, ColourRole::TextOnly, background, muted, text);
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event)
{
    // Two objects are watched: the parent, whose resizes move the bar, and the box, whose keys
    // drive the list. Parent events always pass on.
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize && isVisible())
            placeOverParent();
        return false;
    }
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Handled keys return true, so the box never sees them and Tab cannot move focus out of the
    // bar; other keys reach the box as typing.
    switch (key->key()) {
    case Qt::Key_Escape: dismiss(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: chooseCurrent(); return true;
    case Qt::Key_Up: moveChoice(-1); return true;
    case Qt::Key_Down: moveChoice(+1); return true;
    case Qt::Key_PageUp: moveChoice(-10); return true;
    case Qt::Key_PageDown: moveChoice(+10); return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: switchScope(); return true; // the keyboard stays in the bar
    default: return false;
    }
}

void SearchBar::switchScope()
{
    // The same text is searched again in the new scope, replacing the old rows.
    m_scope = m_scope == SearchScope::Book ? SearchScope::Library : SearchScope::Book;
    m_scopeLabel->setText(scopeCaption(m_scope));
    search(m_edit->text());
}

void SearchBar::search(const QString& text)
{
    // Raised first: batches and summaries of earlier searches still queued carry an older number,
    // and receive and finish drop them.
    ++m_generation;
    m_job = LibrarySearchJob();
    m_rows->clear();
    m_hitLines.clear();
    m_books.clear();
    m_chosen = -1;
    m_choicePlaced = false;
    m_count->clear();
    // Too short a text, or no book opened yet, leaves the list, count and F3 hits empty.
    if (!isLongEnough(text) || m_openPath.empty())
        return;
    m_clock.start();
    m_firstRowsMs = -1;
    // Without a book list the library scope falls back to the open book alone.
    if (m_scope == SearchScope::Library && m_library)
        m_books = m_library();
    else
        m_books = {{m_openPath, m_openEncoding}};
    SearchOptions options;
    options.contextChars = kContextChars;
    // Context is asked for at most as many hits as the list can show.
    options.contextHits = kMaxRows;
    const unsigned generation = m_generation;
    m_job = LibrarySearchJob(
        m_books, toU16(text), options,
        [this, generation](std::size_t book, std::vector<SearchHit>&& hits) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, book, hits = compacted(book, std::move(hits))]() mutable {
                    receive(generation, book, std::move(hits));
                },
                Qt::QueuedConnection);
        },
        [this, generation](const LibrarySummary& summary) {
            QMetaObject::invokeMethod(
                this, [this, generation, summary] { finish(generation, summary); }, Qt::QueuedConnection);
        },
        m_scope == SearchScope::Library ? m_cacheFolder : std::u16string());
}

// In the library a row reads "file name, wide space, heading"; in the book, just the heading. The
// open book's heading comes from m_chapterOf for the line, others use the chapter the search
// found.
QString SearchBar::rowLabel(const SearchHitModel::Row& row) const
{
    const std::u16string& path = m_books[static_cast<std::size_t>(row.book)].path;
    QString label;
    if (m_scope == SearchScope::Library)
        label = toQt(displayedFileName(fileNameOf(path)));
    const QString heading = path == m_openPath && m_chapterOf ? toQt(m_chapterOf(row.line)) : row.chapter;
    if (!label.isEmpty() && !heading.isEmpty())
        label += QStringLiteral("　");
    return label + heading;
}

// Each hit's line goes into lines; only hits with context also become rows, their hit field their
// place in this batch.
SearchBar::ReceivedHits SearchBar::compacted(std::size_t book, std::vector<SearchHit>&& hits)
{
    // On the search thread: a word found hundreds of thousands of times would otherwise queue a full hit record,
    // strings and all, for every one of them. The hits given context, the first of each book, are those the list
    // may show; they come first in the batch.
    ReceivedHits received;
    received.lines.reserve(hits.size());
    for (const SearchHit& hit : hits) {
        received.lines.push_back(hit.line);
        if (!hasContext(hit))
            continue;
        received.rows.push_back({.book = static_cast<int>(book),
                                 .line = hit.line,
                                 .hit = received.lines.size() - 1, // in the batch, until it is received
                                 .text = toQt(hit.before + hit.match + hit.after),
                                 .matchStart = static_cast<int>(hit.before.size()),
                                 .matchLength = static_cast<int>(hit.match.size()),
                                 .chapter = toQt(hit.chapter)});
    }
    return received;
}

void SearchBar::receive(unsigned generation, std::size_t book, ReceivedHits hits)
{
    // A batch from an earlier search is dropped.
    if (generation != m_generation)
        return;
    if (m_firstRowsMs < 0 && !hits.lines.empty())
        m_firstRowsMs = m_clock.elapsed();
    // Turns each row's place in the batch into its place in the whole search: with 100 lines
    // already held, places 0 and 1 become 100 and 101.
    for (SearchHitModel::Row& row : hits.rows)
        row.hit += m_hitLines.size();
    m_hitLines.add(static_cast<int>(book), hits.lines);
    // With kMaxRows 10000 and 9990 rows shown, a batch of 25 rows keeps 10; all 25 lines still
    // count for F3 and the total.
    const auto room = static_cast<std::size_t>(std::max(0, kMaxRows - m_rows->hitRows()));
    if (room > 0 && !hits.rows.empty()) {
        if (hits.rows.size() > room)
            hits.rows.resize(room);
        const int first = m_rows->hitRows();
        m_rows->append(std::move(hits.rows));
        // Only the new rows are looked at; earlier batches were looked at on arrival.
        placeChoice(first);
    }
    // A running total, replaced by the search's own count in finish.
    m_count->setText(QStringLiteral("%1 处").arg(m_hitLines.size()));
}

void SearchBar::placeChoice(int firstRow)
{
    // Stops at the first match; m_choicePlaced stays set until the next search, so later batches
    // never move the choice.
    for (int row = firstRow; row < m_rows->hitRows() && !m_choicePlaced; ++row) {
        const SearchHitModel::Row& hit = m_rows->hit(row);
        if (m_books[static_cast<std::size_t>(hit.book)].path == m_openPath && hit.line >= m_readingLine) {
            m_list->setCurrentIndex(m_rows->index(row));
            m_choicePlaced = true;
        }
    }
}

void SearchBar::finish(unsigned generation, const LibrarySummary& summary)
{
    if (generation != m_generation)
        return;
    const auto hits = static_cast<qulonglong>(summary.hits);
    // The summary row names only the hits beyond the list: 10250 hits give a last row of 250 more.
    if (hits > static_cast<qulonglong>(kMaxRows))
        m_rows->setMore(QStringLiteral("还有 %1 处").arg(hits - kMaxRows));
    if (!m_choicePlaced && m_rows->hitRows() > 0) {
        m_list->setCurrentIndex(m_rows->index(0)); // no hit of the open book lies at or after the reading line
        m_choicePlaced = true;
    }
    m_count->setText(QStringLiteral("%1 处").arg(hits));
    // A book alone that cannot be read says why; the library skips such books.
    if (m_scope == SearchScope::Book && !summary.books.empty() && !summary.books.front().status.ok())
        m_count->setText(toQt(summary.books.front().status.message()));
    // A common word's hits pass through memory of the search's own thread on their way here: what it freed goes
    // back to the system rather than staying with the process for the rest of the session.
    ::malloc_trim(0);
    // Timing goes to stderr only when WENLARK_TIMING is 1.
    if (qEnvironmentVariableIntValue("WENLARK_TIMING") == 1) {
        const QByteArray scope = scopeCaption(m_scope).toUtf8();
        std::fprintf(stderr, "search %s: %llu bytes, %llu hits, %lld ms\n", scope.constData(),
                     static_cast<unsigned long long>(summary.bytesSearched), static_cast<unsigned long long>(hits),
                     static_cast<long long>(m_clock.elapsed()));
        if (m_firstRowsMs >= 0)
            std::fprintf(stderr, "search %s: first rows at %lld ms\n", scope.constData(),
                         static_cast<long long>(m_firstRowsMs));
    }
}

void SearchBar::moveChoice(int rows)
{
    const int hitRows = m_rows->hitRows();
    if (hitRows == 0)
        return;
    // Held to the hit rows, never the summary row: from row 3, PageUp gives row 0; with no current
    // row (-1), Down gives row 0.
    const int row = std::clamp(m_list->currentIndex().row() + rows, 0, hitRows - 1);
    m_list->setCurrentIndex(m_rows->index(row));
}

void SearchBar::chooseCurrent()
{
    const int row = m_list->currentIndex().row();
    // No selection, or the summary row, chooses nothing.
    if (row < 0 || row >= m_rows->hitRows())
        return;
    const SearchHitModel::Row& hit = m_rows->hit(row);
    const int line = hit.line;
    const std::u16string path = m_books[static_cast<std::size_t>(hit.book)].path;
    // F3 goes on from this hit among its book's hits.
    m_chosenPath = path;
    // Turns the hit's place in the whole search into its place among its book's hits, the index
    // stepHit steps from.
    m_chosen = static_cast<int>(m_hitLines.placeInBook(hit.hit));
    // The bar is hidden and the keyboard given back before listeners hear of the hit.
    dismiss();
    emit hitChosen(toQt(path), line);
}

void SearchBar::placeOverParent()
{
    QWidget* page = parentWidget();
    // Two fifths of the parent, at least 160 pixels: a 600-pixel page gives 240, a 300-pixel page
    // 160.
    const int height = std::max(160, page->height() * 2 / 5);
    setGeometry(0, page->height() - height, page->width(), height);
}

} // namespace wenlark
