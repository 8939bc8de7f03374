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

#include "app/QtConversions.h"

namespace wenlark {
namespace {

constexpr int kLineRole = Qt::UserRole;
constexpr int kMatchStartRole = Qt::UserRole + 1;
constexpr int kMatchLengthRole = Qt::UserRole + 2;
constexpr int kContextChars = 20;

// Searches start from one character beyond ASCII or two ASCII characters.
bool isLongEnough(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return true;
    return text.size() >= 2;
}

// Draws a row with its hit marked: bold on the highlight colour.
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
        const QString parts[3] = {text.left(start), text.mid(start, length), text.mid(start + length)};
        painter->save();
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

SearchBar::SearchBar(QWidget* parent)
    : QFrame(parent), m_list(new QListWidget(this)), m_edit(new QLineEdit(this)), m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("SearchBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_list->setObjectName(QStringLiteral("SearchHits"));
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setUniformItemSizes(true);
    m_list->setItemDelegate(new HitDelegate(m_list));
    m_edit->setObjectName(QStringLiteral("SearchWord"));
    m_count->setObjectName(QStringLiteral("SearchCount"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("本书"), this));
    row->addWidget(m_edit, 1);
    row->addWidget(m_count);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_list, 1);
    layout->addLayout(row);
    m_edit->installEventFilter(this);
    parent->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &SearchBar::search);
    connect(m_list, &QListWidget::itemActivated, this, [this] { chooseCurrent(); });
    hide();
}

SearchBar::~SearchBar()
{
    m_job = SearchJob(); // no hit arrives for a bar that is gone
}

void SearchBar::open(const std::u16string& path, TextEncoding encoding, int readingLine)
{
    // Another book, or the same book read in another encoding: the old hits are gone.
    if (path != m_path || encoding != m_encoding) {
        m_path = path;
        m_encoding = encoding;
        m_edit->clear();
        search(QString());
    }
    m_readingLine = readingLine;
    // The last search's rows stay; the choice starts again from the reading line.
    const int rows = std::min(m_list->count(), static_cast<int>(m_hitLines.size()));
    if (rows > 0) {
        const auto first = std::lower_bound(m_hitLines.begin(), m_hitLines.begin() + rows, readingLine);
        m_list->setCurrentRow(first == m_hitLines.begin() + rows ? 0 : static_cast<int>(first - m_hitLines.begin()));
    }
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

std::optional<int> SearchBar::stepHit(const std::u16string& path, int direction, int readingLine)
{
    if (path != m_path || m_hitLines.empty())
        return std::nullopt;
    const int count = static_cast<int>(m_hitLines.size());
    if (m_chosen < 0) {
        const auto first = std::lower_bound(m_hitLines.begin(), m_hitLines.end(), readingLine);
        m_chosen = static_cast<int>(first - m_hitLines.begin());
        if (direction < 0)
            --m_chosen;
    } else {
        m_chosen += direction;
    }
    m_chosen = (m_chosen % count + count) % count;
    return m_hitLines[static_cast<std::size_t>(m_chosen)];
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
    case Qt::Key_Backtab: return true; // the keyboard stays in the bar
    default: return false;
    }
}

void SearchBar::search(const QString& text)
{
    ++m_generation;
    m_job = SearchJob();
    m_list->clear();
    m_hitLines.clear();
    m_chosen = -1;
    m_choicePlaced = false;
    m_count->clear();
    if (!isLongEnough(text) || m_path.empty())
        return;
    m_clock.start();
    SearchOptions options;
    options.contextChars = kContextChars;
    options.contextHits = kMaxRows;
    options.encoding = m_encoding;
    const unsigned generation = m_generation;
    m_job = SearchJob(
        m_path, toU16(text), options,
        [this, generation](std::vector<SearchHit>&& hits) {
            QMetaObject::invokeMethod(
                this, [this, generation, hits = std::move(hits)]() mutable { receive(generation, std::move(hits)); },
                Qt::QueuedConnection);
        },
        [this, generation](const SearchSummary& summary) {
            QMetaObject::invokeMethod(
                this, [this, generation, summary] { finish(generation, summary); }, Qt::QueuedConnection);
        });
}

void SearchBar::receive(unsigned generation, std::vector<SearchHit> hits)
{
    if (generation != m_generation)
        return;
    for (const SearchHit& hit : hits) {
        m_hitLines.push_back(hit.line);
        if (m_list->count() >= kMaxRows)
            continue;
        auto* item = new QListWidgetItem(toQt(hit.before + hit.match + hit.after), m_list);
        item->setData(kLineRole, hit.line);
        item->setData(kMatchStartRole, static_cast<int>(hit.before.size()));
        item->setData(kMatchLengthRole, static_cast<int>(hit.match.size()));
        if (!m_choicePlaced && hit.line >= m_readingLine) {
            m_list->setCurrentItem(item);
            m_choicePlaced = true;
        }
    }
    m_count->setText(QStringLiteral("%1 处").arg(m_hitLines.size()));
}

void SearchBar::finish(unsigned generation, const SearchSummary& summary)
{
    if (generation != m_generation)
        return;
    if (summary.status.ok())
        m_encoding = summary.encoding;
    const auto hits = static_cast<qulonglong>(summary.hits);
    if (hits > static_cast<qulonglong>(kMaxRows)) {
        auto* more = new QListWidgetItem(QStringLiteral("还有 %1 处").arg(hits - kMaxRows), m_list);
        more->setData(kLineRole, -1);
        more->setFlags(Qt::NoItemFlags);
    }
    if (!m_choicePlaced && m_list->count() > 0 && !m_hitLines.empty()) {
        m_list->setCurrentRow(0); // every hit lies before the reading line
        m_choicePlaced = true;
    }
    m_count->setText(QStringLiteral("%1 处").arg(hits));
    if (!summary.status.ok())
        m_count->setText(toQt(summary.status.message()));
    if (qEnvironmentVariableIntValue("WENLARK_TIMING") == 1)
        std::fprintf(stderr, "search 本书: %llu bytes, %llu hits, %lld ms\n",
                     static_cast<unsigned long long>(summary.bytesSearched), static_cast<unsigned long long>(hits),
                     static_cast<long long>(m_clock.elapsed()));
}

void SearchBar::moveChoice(int rows)
{
    const int hitRows = std::min(m_list->count(), static_cast<int>(m_hitLines.size()));
    if (hitRows == 0)
        return;
    const int row = std::clamp(m_list->currentRow() + rows, 0, hitRows - 1);
    m_list->setCurrentRow(row);
}

void SearchBar::chooseCurrent()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_hitLines.size()))
        return;
    const int line = m_list->item(row)->data(kLineRole).toInt();
    if (line < 0)
        return;
    m_chosen = row;
    dismiss();
    emit hitChosen(line);
}

void SearchBar::placeOverParent()
{
    QWidget* page = parentWidget();
    const int height = std::max(160, page->height() * 2 / 5);
    setGeometry(0, page->height() - height, page->width(), height);
}

} // namespace wenlark
