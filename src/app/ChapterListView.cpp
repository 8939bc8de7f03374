/*
 * Shows a book's chapters as a panel laid over the left part of the parent window, with a hidden
 * row for choosing or typing the chapter rule. showList rebuilds the rows from a ChapterList,
 * adding muted rows for missing chapters, and keeps the selection across rebuilds. Key presses on
 * the rows, the preset choice and the rule box all pass through eventFilter: the rows go to
 * listKey and the rule controls go to ruleKey. Typing or picking a preset emits ruleTried after a
 * short pause, Enter emits ruleKept and Escape emits ruleDropped. Activating a heading emits
 * jumpRequested, and N or Y emit markRequested.
 */
#include "app/ChapterListView.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/QtConversions.h"
#include "app/panel/PanelLook.h"
#include "document/ChapterChoices.h"

namespace wenlark {
namespace {

// Gap rows store -1 here, so activate and the N and Y keys pass them over.
constexpr int LineRole = Qt::UserRole;        // the heading's line, or -1
constexpr int DoubtedRole = Qt::UserRole + 1; // a doubted entry
// The timer is single-shot and restarts on every edit, so ruleTried fires once, 120 ms after the
// last keystroke.
constexpr int RuleRetryMilliseconds = 120;    // the list follows typing after this pause
constexpr int HeaderPixels = 16;
constexpr int RowPixels = 16;
constexpr int RowSpacing = 2;
constexpr double WidthShare = 0.36;
constexpr int MinimumWidth = 260;
constexpr int MaximumWidth = 460;

// The row "自定义" stands after the presets: the expression typed in the box.
constexpr std::u16string_view CustomRuleCaption = u"正则表达式";

// A single missing chapter reads "缺 第5章"; a run from 5 to 7 reads "缺 第5—7章".
QString missingText(const ChapterGap& gap)
{
    if (gap.first == gap.last)
        return QStringLiteral("缺 第%1章").arg(gap.first);
    return QStringLiteral("缺 第%1—%2章").arg(gap.first).arg(gap.last);
}

QString headerText(const ChapterList& list)
{
    // Only entries that are neither doubted nor volumes count as chapters. The missing and doubted
    // counts are appended only when they are above zero.
    const auto chapters = std::count_if(list.entries.begin(), list.entries.end(), [](const ChapterEntry& entry) {
        return !entry.doubted && entry.level != ChapterLevel::Volume;
    });
    QString text = QStringLiteral("共 %1 章").arg(chapters);
    if (const long missing = list.missingCount(); missing > 0)
        text += QStringLiteral("　缺 %1").arg(missing);
    if (const int doubted = list.doubtedCount(); doubted > 0)
        text += QStringLiteral("　存疑 %1").arg(doubted);
    return text;
}

} // namespace

ChapterListView::ChapterListView(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ChapterList"));
    setFrameShape(QFrame::Box);
    setFocusPolicy(Qt::StrongFocus);

    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("ChapterListHeader"));
    m_header->setFont(panelFont(HeaderPixels));

    m_ruleRow = new QWidget(this);
    m_ruleRow->setObjectName(QStringLiteral("ChapterRuleRow"));
    m_presets = new QComboBox(m_ruleRow);
    m_presets->setObjectName(QStringLiteral("ChapterRulePreset"));
    m_presets->setFont(panelFont(RowPixels));
    // Each preset carries its id as item data, and the custom row, with empty data, comes last.
    // currentRule, showRule and the slots below all treat the last index as the custom row.
    for (const ChapterRulePreset& preset : ChapterRulePresets)
        m_presets->addItem(toQt(preset.caption), toQt(preset.id));
    m_presets->addItem(toQt(CustomRuleCaption), QString());
    m_ruleBox = new QLineEdit(m_ruleRow);
    m_ruleBox->setObjectName(QStringLiteral("ChapterRuleBox"));
    m_ruleBox->setFont(panelFont(RowPixels));
    m_ruleBox->setPlaceholderText(QStringLiteral("^第.+章"));
    auto* ruleLayout = new QHBoxLayout(m_ruleRow);
    ruleLayout->setContentsMargins(0, 0, 0, 0);
    ruleLayout->addWidget(m_presets);
    ruleLayout->addWidget(m_ruleBox, 1);
    m_ruleRow->hide();

    m_rows = new QListWidget(this);
    m_rows->setObjectName(QStringLiteral("ChapterListRows"));
    m_rows->setFont(panelFont(RowPixels));
    m_rows->setFrameShape(QFrame::NoFrame);
    m_rows->setUniformItemSizes(true);
    m_rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows->setSpacing(RowSpacing);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 4, 8);
    layout->addWidget(m_header);
    layout->addWidget(m_ruleRow);
    layout->addWidget(m_rows, 1);

    // The rows, the preset choice and the rule box send their key presses through eventFilter. The
    // parent's events are watched only so the panel can follow its resizes.
    for (QWidget* watched : std::initializer_list<QWidget*>{m_rows, m_presets, m_ruleBox})
        watched->installEventFilter(this);
    if (parent)
        parent->installEventFilter(this);

    m_ruleTimer.setSingleShot(true);
    m_ruleTimer.setInterval(RuleRetryMilliseconds);
    connect(&m_ruleTimer, &QTimer::timeout, this, [this] { emit ruleTried(currentRule()); });
    // Typing switches the choice to the custom row and flags a rule that isUsableChapterRule
    // rejects in the tooltip, then restarts the pause.
    connect(m_ruleBox, &QLineEdit::textEdited, this, [this] {
        m_presets->setCurrentIndex(m_presets->count() - 1);
        m_ruleBox->setToolTip(isUsableChapterRule(toU16(m_ruleBox->text())) ? QString()
                                                                            : QStringLiteral("无效的正则表达式"));
        m_ruleTimer.start();
    });
    connect(m_presets, &QComboBox::currentIndexChanged, this, [this] {
        // m_showing keeps showRule's own index change from trying a rule. Moving to the custom row
        // starts nothing, because the box text decides that rule.
        if (!m_showing && m_presets->currentIndex() < m_presets->count() - 1)
            m_ruleTimer.start();
    });
    connect(m_rows, &QListWidget::itemClicked, this, &ChapterListView::activate);
    hide();
}

void ChapterListView::open(bool withRuleRow)
{
    placeOverParent();
    if (!isVisible()) {
        // The focus is recorded only when the panel first appears, so opening it again while shown
        // keeps the earlier widget for dismiss.
        m_focusBefore = QApplication::focusWidget();
        show();
    }
    raise();
    // Centred now that the rows have their size.
    if (QListWidgetItem* current = m_rows->currentItem())
        m_rows->scrollToItem(current, QAbstractItemView::PositionAtCenter);
    if (withRuleRow)
        openRuleRow();
    else
        m_rows->setFocus(Qt::OtherFocusReason);
}

void ChapterListView::dismiss()
{
    // The timer is stopped so that no ruleTried arrives after the panel is gone.
    m_ruleTimer.stop();
    m_ruleRow->hide();
    hide();
    // Focus returns to the widget that had it before opening if that widget is still visible;
    // otherwise it goes to the parent.
    if (m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    else if (QWidget* window = parentWidget())
        window->setFocus(Qt::OtherFocusReason);
}

void ChapterListView::showList(const ChapterList* list, int lineCount, int readingLine)
{
    // A list shown again keeps its row: the same heading, or the same place when it went.
    const int keptLine = m_rows->count() > 0 ? selectedLine() : -1;
    const int keptRow = m_rows->count() > 0 ? m_rows->currentRow() : -1;
    m_rows->clear();
    // With no list yet, only a searching message is shown and the rows stay empty.
    if (!list) {
        m_header->setText(QStringLiteral("正在查找章节…"));
        return;
    }
    m_header->setText(headerText(*list));
    // When any volume is present, chapter rows and gap rows are indented under the volumes by two
    // ideographic spaces.
    const bool volumes = std::any_of(list->entries.begin(), list->entries.end(),
                                     [](const ChapterEntry& entry) { return entry.level == ChapterLevel::Volume; });
    auto gap = list->gaps.begin();
    QListWidgetItem* current = nullptr;
    QListWidgetItem* kept = nullptr;
    // This shares one iterator over the gaps, so each gap row is added once, just before the first
    // entry that comes after it. The final call with lineCount adds the remaining gaps that lie
    // inside the text.
    const auto addGapsUpTo = [&](int line) {
        for (; gap != list->gaps.end() && gap->afterLine < line; ++gap) {
            auto* item = new QListWidgetItem((volumes ? QStringLiteral("　　") : QString()) + missingText(*gap));
            item->setData(LineRole, -1);
            item->setForeground(m_muted);
            m_rows->addItem(item);
        }
    };
    for (std::size_t at = 0; at < list->entries.size(); ++at) {
        const ChapterEntry& entry = list->entries[at];
        addGapsUpTo(entry.line);
        // An entry outside the text or without a heading gets no row, though the gaps before it
        // are still added.
        if (entry.line < 0 || entry.line >= lineCount || at >= list->headings.size())
            continue;
        QString text = toQt(list->headings[at]);
        if (volumes && entry.level != ChapterLevel::Volume)
            text.prepend(QStringLiteral("　　"));
        if (entry.doubted)
            text.prepend(QStringLiteral("？"));
        auto* item = new QListWidgetItem(text);
        item->setData(LineRole, entry.line);
        item->setData(DoubtedRole, entry.doubted);
        if (entry.doubted)
            item->setForeground(m_muted);
        m_rows->addItem(item);
        // current ends as the last undoubted heading, in list order, at or before the reading
        // line.
        if (entry.line <= readingLine && !entry.doubted)
            current = item;
        if (entry.line == keptLine)
            kept = item;
    }
    addGapsUpTo(lineCount);
    // The selection is chosen in this order: the same heading, then the same row index clamped to
    // the new size, then the reading place, then the first row. For example, row 40 of a list that
    // now has 25 rows becomes row 24.
    QListWidgetItem* selected = kept;
    if (!selected && keptRow >= 0)
        selected = m_rows->item(std::min(keptRow, m_rows->count() - 1));
    if (!selected)
        selected = current ? current : m_rows->item(0);
    if (selected) {
        m_rows->setCurrentItem(selected);
        m_rows->scrollToItem(selected, QAbstractItemView::PositionAtCenter);
    }
}

void ChapterListView::showRule(std::u16string_view rule)
{
    m_showing = true;
    // The custom row is the default. An empty rule selects the first preset, and a rule equal to a
    // preset's id selects that preset.
    int index = m_presets->count() - 1;
    for (int i = 0; i < m_presets->count() - 1; ++i) {
        if (m_presets->itemData(i).toString() == toQt(rule) || (rule.empty() && i == 0))
            index = i;
    }
    m_presets->setCurrentIndex(index);
    // The box shows the rule only when it is a custom expression, and any earlier invalid-rule
    // tooltip is cleared.
    m_ruleBox->setText(index == m_presets->count() - 1 ? toQt(rule) : QString());
    m_ruleBox->setToolTip(QString());
    m_showing = false;
}

void ChapterListView::followColours(const QColor& background, const QColor& muted, const QColor& text)
{
    m_muted = muted;
    colourControl(this, ColourRole::Page, background, muted, text);
    colourControl(m_rows, ColourRole::Background, background, muted, text);
    colourControl(m_header, ColourRole::TextOnly, background, muted, text);
}

bool ChapterListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        // The parent's events are never consumed; only a resize while the panel is shown moves it.
        if (event->type() == QEvent::Resize && isVisible())
            placeOverParent();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    return watched == m_rows ? listKey(key) : ruleKey(key);
}

void ChapterListView::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the frame itself and that listKey leaves alone, the navigation keys, move
    // focus to the rows so the next press moves them.
    if (!listKey(event))
        m_rows->setFocus(Qt::OtherFocusReason);
    event->accept(); // no key goes on to the page behind the list
}

void ChapterListView::mousePressEvent(QMouseEvent* event)
{
    event->accept(); // a click beside the rows turns no page
}

void ChapterListView::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void ChapterListView::placeOverParent()
{
    QWidget* window = parentWidget();
    if (!window)
        return;
    // The width is 36% of the window, kept between 260 and 460 but never wider than the window. A
    // 1000 px window gives 360, a 500 px window gives 260, and a 200 px window gives 200.
    const int width = std::clamp(static_cast<int>(window->width() * WidthShare),
                                 std::min(MinimumWidth, window->width()), MaximumWidth);
    setGeometry(0, 0, width, window->height());
}

bool ChapterListView::listKey(QKeyEvent* event)
{
    // Returning false lets the list widget handle the navigation keys. Every other key is consumed
    // here.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return false; // the rows move themselves
    case Qt::Key_Escape:
    case Qt::Key_T: dismiss(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: activate(m_rows->currentItem()); return true;
    case Qt::Key_N:
        // N unmarks any heading row, while Y confirms only a doubted one. Gap rows do nothing
        // because their line is -1.
        if (const int line = selectedLine(); line >= 0)
            emit markRequested(line, false);
        return true;
    case Qt::Key_Y:
        if (const int line = selectedLine(); line >= 0 && selectedDoubted())
            emit markRequested(line, true);
        return true;
    case Qt::Key_R: openRuleRow(); return true;
    default: return true; // the list's own: nothing reaches the page
    }
}

bool ChapterListView::ruleKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The pending try is cancelled, so no late ruleTried follows ruleKept.
        m_ruleTimer.stop();
        emit ruleKept(currentRule());
        closeRuleRow();
        return true;
    case Qt::Key_Escape:
        m_ruleTimer.stop();
        emit ruleDropped();
        closeRuleRow();
        return true;
    // Returning false lets the box or the choice receive the key as typing.
    default: return false; // typed into the box or the choice
    }
}

void ChapterListView::openRuleRow()
{
    m_ruleRow->show();
    m_ruleBox->setFocus(Qt::OtherFocusReason);
    m_ruleBox->selectAll();
}

void ChapterListView::closeRuleRow()
{
    m_ruleRow->hide();
    m_rows->setFocus(Qt::OtherFocusReason);
}

QString ChapterListView::currentRule() const
{
    const int index = m_presets->currentIndex();
    // An index of -1 or the custom row both fall back to the box text.
    if (index >= 0 && index < m_presets->count() - 1)
        return m_presets->itemData(index).toString();
    return m_ruleBox->text();
}

int ChapterListView::selectedLine() const
{
    const QListWidgetItem* item = m_rows->currentItem();
    return item ? item->data(LineRole).toInt() : -1;
}

bool ChapterListView::selectedDoubted() const
{
    const QListWidgetItem* item = m_rows->currentItem();
    return item && item->data(DoubtedRole).toBool();
}

void ChapterListView::activate(QListWidgetItem* item)
{
    // Gap rows carry line -1 and request no jump.
    if (!item || item->data(LineRole).toInt() < 0)
        return;
    emit jumpRequested(item->data(LineRole).toInt());
}

} // namespace wenlark
