#pragma once

#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "document/ChapterScan.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace wenlark {

// The chapter list over the left part of the page, in the panel's colours:
// a header with the count, the gaps and the doubted entries, a row per
// volume, chapter, doubted line and gap, and a rule row. While it is shown it
// has the keyboard. Up, Down, Page Up, Page Down, Home and End move; Enter or
// a click jumps to the selected heading; N takes the selected entry off the
// list, Y accepts a doubted one; R opens the rule row; Esc or T closes.
// In the rule row, Enter keeps the rule and Esc drops it.
class ChapterListView : public QFrame {
    Q_OBJECT

public:
    explicit ChapterListView(QWidget* parent);

    // Shown over the left of the parent with the keyboard; with the rule row open when asked.
    void open(bool withRuleRow);
    // Gives the keyboard back to where it was.
    void dismiss();
    // The list of a book of `lineCount` lines, found by findChapters (which
    // gives its headings' text), or a line saying it is being looked for when
    // there is none yet. The row of the chapter the reading
    // line is in is selected and centred; a list shown again keeps its row.
    void showList(const ChapterList* list, int lineCount, int readingLine);
    // The rule the row shows, without asking for a scan.
    void showRule(std::u16string_view rule);
    void followColours(const QColor& background, const QColor& muted, const QColor& text);

signals:
    void jumpRequested(int line);
    void markRequested(int line, bool heading);
    // The rule as the reader changes it, a moment after the last key.
    void ruleTried(const QString& rule);
    void ruleKept(const QString& rule);
    void ruleDropped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void placeOverParent();
    bool listKey(QKeyEvent* event);
    bool ruleKey(QKeyEvent* event);
    void openRuleRow();
    void closeRuleRow();
    QString currentRule() const;
    // The line of the selected row when it is a heading, or -1.
    int selectedLine() const;
    bool selectedDoubted() const;
    void activate(QListWidgetItem* item);

    QLabel* m_header = nullptr;
    QWidget* m_ruleRow = nullptr;
    QComboBox* m_presets = nullptr;
    QLineEdit* m_ruleBox = nullptr;
    QListWidget* m_rows = nullptr;
    QTimer m_ruleTimer;
    QColor m_muted;
    QPointer<QWidget> m_focusBefore;
    bool m_showing = false; // the rule row is being filled, not typed in
};

} // namespace wenlark
