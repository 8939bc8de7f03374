#include "app/SearchBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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

constexpr int kLineRole = SearchBar::kLineRole;
constexpr int kMatchStartRole = SearchBar::kMatchStartRole;
constexpr int kMatchLengthRole = SearchBar::kMatchLengthRole;
constexpr int kBookRole = SearchBar::kBookRole;
constexpr int kLabelRole = SearchBar::kLabelRole;
constexpr int kContextChars = 20;
// The share of a row the chapter and book name may take at most.
constexpr double kLabelShare = 0.35;

QString scopeCaption(SearchScope scope)
{
    return scope == SearchScope::Book ? QStringLiteral("本书") : QStringLiteral("书库");
}

// Searches start from one character beyond ASCII or two ASCII characters.
bool isLongEnough(const QString& text)
{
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

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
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
            const int width = std::min(natural, static_cast<int>(area.width() * kLabelShare));
            QColor muted = ink;
            muted.setAlphaF(0.6f);
            painter->setFont(option.font);
            painter->setPen(muted);
            painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                              natural <= width ? label : metrics.elidedText(label, Qt::ElideRight, width));
            area.setLeft(area.left() + width + metrics.horizontalAdvance(QStringLiteral("　")));
        }
        const QString parts[3] = {text.left(start), text.mid(start, length), text.mid(start + length)};
        for (int i = 0; i < 3; ++i) {
            QFont font = option.font;
            font.setBold(i == 1);
            painter->setFont(font);
            const int width = QFontMetrics(font).horizontalAdvance(parts[i]);
            if (i == 1 && length > 0) {
                painter->fillRect(QRect(area.left(), area.top() + 1, width, area.height() - 2),
                                  option.palette.color(selected ? QPalette::Base : QPalette::Highlight));
                painter->setPen(option.palette.color(selected ? QPalette::Text : QPalette::HighlightedText));
            } else {
                painter->setPen(ink);
            }
            painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, parts[i]);
            area.setLeft(area.left() + width);
        }
        painter->restore();
    }
};

} // namespace

SearchBar::SearchBar(QWidget* parent, LibraryBooks library, ChapterHeading chapterOf)
    : QFrame(parent), m_library(std::move(library)), m_chapterOf(std::move(chapterOf))
{
    setObjectName(QStringLiteral("SearchBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    parent->installEventFilter(this);
    hide();
}

void SearchBar::buildControls()
{
    m_list = new QListWidget(this);
    m_scopeLabel = new QLabel(scopeCaption(m_scope), this);
    m_edit = new QLineEdit(this);
    m_count = new QLabel(this);
    m_list->setObjectName(QStringLiteral("SearchHits"));
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setUniformItemSizes(true);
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
    connect(m_list, &QListWidget::itemActivated, this, [this] { chooseCurrent(); });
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
    const int rows = std::min(m_list->count(), static_cast<int>(m_hits.size()));
    int choice = rows > 0 ? 0 : -1;
    for (int row = 0; row < rows; ++row) {
        const FoundHit& hit = m_hits[static_cast<std::size_t>(row)];
        if (m_books[static_cast<std::size_t>(hit.book)].path == path && hit.line >= readingLine) {
            choice = row;
            break;
        }
    }
    if (choice >= 0)
        m_list->setCurrentRow(choice);
    refreshChapters();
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

std::vector<int> SearchBar::linesIn(const std::u16string& path) const
{
    std::vector<int> lines;
    for (const FoundHit& hit : m_hits)
        if (m_books[static_cast<std::size_t>(hit.book)].path == path)
            lines.push_back(hit.line);
    return lines;
}

std::optional<int> SearchBar::stepHit(const std::u16string& path, int direction, int readingLine)
{
    const std::vector<int> lines = linesIn(path);
    if (lines.empty())
        return std::nullopt;
    const int count = static_cast<int>(lines.size());
    if (m_chosen < 0 || path != m_chosenPath) {
        const auto first = std::lower_bound(lines.begin(), lines.end(), readingLine);
        m_chosen = static_cast<int>(first - lines.begin());
        if (direction < 0)
            --m_chosen;
    } else {
        m_chosen += direction;
    }
    m_chosenPath = path;
    m_chosen = (m_chosen % count + count) % count;
    return lines[static_cast<std::size_t>(m_chosen)];
}

void SearchBar::refreshChapters()
{
    if (!m_list)
        return;
    const int rows = std::min(m_list->count(), static_cast<int>(m_hits.size()));
    for (int row = 0; row < rows; ++row) {
        const FoundHit& hit = m_hits[static_cast<std::size_t>(row)];
        if (m_books[static_cast<std::size_t>(hit.book)].path == m_openPath)
            m_list->item(row)->setData(kLabelRole, rowLabel(hit.book, hit.line));
    }
}

void SearchBar::followColours(const QColor& background, const QColor& muted, const QColor& text)
{
    m_colours = {background, muted, text};
    colourControl(this, ColourRole::Page, background, muted, text);
    colourControls();
}

void SearchBar::colourControls()
{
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
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize && isVisible())
            placeOverParent();
        return false;
    }
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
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
    m_scope = m_scope == SearchScope::Book ? SearchScope::Library : SearchScope::Book;
    m_scopeLabel->setText(scopeCaption(m_scope));
    search(m_edit->text());
}

void SearchBar::search(const QString& text)
{
    ++m_generation;
    m_job = LibrarySearchJob();
    m_list->clear();
    m_hits.clear();
    m_books.clear();
    m_chosen = -1;
    m_choicePlaced = false;
    m_count->clear();
    if (!isLongEnough(text) || m_openPath.empty())
        return;
    m_clock.start();
    m_firstRowsMs = -1;
    if (m_scope == SearchScope::Library && m_library)
        m_books = m_library();
    else
        m_books = {{m_openPath, m_openEncoding}};
    SearchOptions options;
    options.contextChars = kContextChars;
    options.contextHits = kMaxRows;
    const unsigned generation = m_generation;
    m_job = LibrarySearchJob(
        m_books, toU16(text), options,
        [this, generation](std::size_t book, std::vector<SearchHit>&& hits) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, book, hits = compacted(std::move(hits))]() mutable {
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

QString SearchBar::rowLabel(int book, int line, std::u16string_view chapter) const
{
    const std::u16string& path = m_books[static_cast<std::size_t>(book)].path;
    std::u16string label;
    if (m_scope == SearchScope::Library)
        label = displayedFileName(fileNameOf(path));
    std::u16string heading(chapter);
    if (path == m_openPath && m_chapterOf)
        heading = m_chapterOf(line);
    if (!label.empty() && !heading.empty())
        label += u"　";
    label += heading;
    return toQt(label);
}

SearchBar::ReceivedHits SearchBar::compacted(std::vector<SearchHit>&& hits)
{
    // On the search thread: a word found hundreds of thousands of times would
    // otherwise queue a full hit record, strings and all, for every one of them.
    const auto withoutContext = [](const SearchHit& hit) {
        return hit.before.empty() && hit.match.empty() && hit.after.empty() && hit.chapter.empty();
    };
    // The hits past those given context are all at the end of the batch.
    auto firstWithout = hits.end();
    while (firstWithout != hits.begin() && withoutContext(*(firstWithout - 1)))
        --firstWithout;
    ReceivedHits received;
    received.linesOnly.reserve(static_cast<std::size_t>(hits.end() - firstWithout));
    for (auto hit = firstWithout; hit != hits.end(); ++hit)
        received.linesOnly.push_back(hit->line);
    // The batch's own buffer goes with it only when it is all context; else it is let go here.
    if (firstWithout == hits.end())
        received.withContext = std::move(hits);
    else
        received.withContext.assign(std::make_move_iterator(hits.begin()), std::make_move_iterator(firstWithout));
    return received;
}

void SearchBar::receive(unsigned generation, std::size_t book, ReceivedHits hits)
{
    if (generation != m_generation)
        return;
    const bool openBook = m_books[book].path == m_openPath;
    if (m_firstRowsMs < 0 && !(hits.withContext.empty() && hits.linesOnly.empty()))
        m_firstRowsMs = m_clock.elapsed();
    for (const SearchHit& hit : hits.withContext)
        addHit(static_cast<int>(book), hit.line, hit, openBook);
    const SearchHit noContext;
    for (const int line : hits.linesOnly)
        addHit(static_cast<int>(book), line, noContext, openBook);
    m_count->setText(QStringLiteral("%1 处").arg(m_hits.size()));
}

void SearchBar::addHit(int book, int line, const SearchHit& hit, bool openBook)
{
    m_hits.push_back({book, line});
    if (m_list->count() >= kMaxRows)
        return;
    auto* item = new QListWidgetItem(toQt(hit.before + hit.match + hit.after), m_list);
    item->setData(kLineRole, line);
    item->setData(kBookRole, book);
    item->setData(kLabelRole, rowLabel(book, line, hit.chapter));
    item->setData(kMatchStartRole, static_cast<int>(hit.before.size()));
    item->setData(kMatchLengthRole, static_cast<int>(hit.match.size()));
    if (!m_choicePlaced && openBook && line >= m_readingLine) {
        m_list->setCurrentItem(item);
        m_choicePlaced = true;
    }
}

void SearchBar::finish(unsigned generation, const LibrarySummary& summary)
{
    if (generation != m_generation)
        return;
    const auto hits = static_cast<qulonglong>(summary.hits);
    if (hits > static_cast<qulonglong>(kMaxRows)) {
        auto* more = new QListWidgetItem(QStringLiteral("还有 %1 处").arg(hits - kMaxRows), m_list);
        more->setData(kLineRole, -1);
        more->setFlags(Qt::NoItemFlags);
    }
    if (!m_choicePlaced && m_list->count() > 0 && !m_hits.empty()) {
        m_list->setCurrentRow(0); // no hit of the open book lies at or after the reading line
        m_choicePlaced = true;
    }
    m_count->setText(QStringLiteral("%1 处").arg(hits));
    // A book alone that cannot be read says why; the library skips such books.
    if (m_scope == SearchScope::Book && !summary.books.empty() && !summary.books.front().status.ok())
        m_count->setText(toQt(summary.books.front().status.message()));
    // A common word's hits pass through memory of the search's own thread on their way here: what it freed goes
    // back to the system rather than staying with the process for the rest of the session.
    ::malloc_trim(0);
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
    const int hitRows = std::min(m_list->count(), static_cast<int>(m_hits.size()));
    if (hitRows == 0)
        return;
    const int row = std::clamp(m_list->currentRow() + rows, 0, hitRows - 1);
    m_list->setCurrentRow(row);
}

void SearchBar::chooseCurrent()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_hits.size()))
        return;
    const FoundHit hit = m_hits[static_cast<std::size_t>(row)];
    const std::u16string path = m_books[static_cast<std::size_t>(hit.book)].path;
    // F3 goes on from this hit among its book's hits.
    m_chosenPath = path;
    m_chosen = 0;
    for (int earlier = 0; earlier < row; ++earlier)
        if (m_hits[static_cast<std::size_t>(earlier)].book == hit.book)
            ++m_chosen;
    dismiss();
    emit hitChosen(toQt(path), hit.line);
}

void SearchBar::placeOverParent()
{
    QWidget* page = parentWidget();
    const int height = std::max(160, page->height() * 2 / 5);
    setGeometry(0, page->height() - height, page->width(), height);
}

} // namespace wenlark
