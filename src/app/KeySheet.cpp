/*
 * Shows every key and button of the reader on one framed sheet over the page. Two fixed tables of
 * groups are laid out by column() into grids of a title row followed by key and action rows.
 * buildLines makes these labels only on the first open, and the flag keeps later opens from
 * building them again. open sizes and centres the sheet, remembers which widget had the keyboard,
 * then takes the keyboard itself; dismiss hands it back. followColours stores the three colours so
 * that colourTitles can colour the title labels whether they are built before or after the colours
 * arrive. The event handlers accept every key, click and wheel turn, so none reaches the page.
 */
#include "app/KeySheet.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <span>

#include "app/panel/PanelLook.h"

namespace wenlark {
namespace {

// One row of the sheet: the keys as the user presses them, and what they do, both as UTF-8 text.
struct KeyLine {
    const char* keys;
    const char* what;
};

// A titled group of rows; column() places the title on a row of its own, above its lines.
struct KeyGroup {
    const char* title;
    std::initializer_list<KeyLine> lines;
};

// Every key and button of the reader, grouped as the user meets them. The
// sheet is the place a user looks a key up; the key map is where it acts.
// clang-format off
const KeyGroup kLeftColumn[] = {
    {"阅读", {
        {"空格  Enter  PgDn  →  ↓", "下一页"},
        {"PgUp  ←  ↑", "上一页"},
        {"鼠标左键 / 右键", "下一页 / 上一页"},
        {"滚轮", "向后 / 向前翻页"},
        {"Home  End", "书首 / 书尾"},
        {"单击顶部书签条", "跳到该处（窗口模式）"},
        {"左边缘下部单击", "上一页"},
        {"Esc", "关闭书籍（窗口模式）"},
    }},
    {"书签", {
        {"L", "本页加书签；已有则删除"},
        {"书签条下方单击", "同 L（指针在顶部时）"},
    }},
    {"窗口", {
        {"F11  W  Ctrl+Enter  中键", "全屏 / 窗口"},
        {"Esc", "退出全屏"},
        {"A", "最小化"},
        {"F", "关闭程序"},
        {"F1", "本按键表"},
    }},
    {"搜索", {
        {"/", "搜索（Tab：本书/书库）"},
        {"F3  Shift+F3", "下一处 / 上一处"},
    }},
};
// Laid out by buildLines as the second grid, to the right of kLeftColumn.
const KeyGroup kRightColumn[] = {
    {"外观", {
        {"1 … 9  0", "风格 1 … 10"},
        {"[  ]", "字号 −2 / +2"},
        {"-  =", "行距 −10 / +10"},
        {"E  D  C", "亮度 +1 / −1 / 归零"},
        {"Ctrl+↑  Ctrl+↓", "亮度 +1 / −1"},
        {"Ctrl+←  Ctrl+→", "亮度归零"},
        {"小键盘 /  *", "渲染：瘦俏 / 丰润"},
    }},
    {"设置面板", {
        {"S  O  Tab", "显示 / 隐藏"},
        {"左边缘上部单击", "显示 / 隐藏"},
        {"Esc", "显示（未打开书籍时）"},
        {"滚轮  ←  ↑  PgUp", "指针下的数值 +"},
        {"滚轮  →  ↓  W", "指针下的数值 −"},
        {"↑  ↓  Home  End  Enter", "在书单中选书、打开"},
    }},
    {"章节与编码", {
        {"T  R", "章节目录 / 目录规则"},
        {"H", "本页首行作标题 / 取消"},
        {"U", "换下一种编码"},
    }},
};
// clang-format on

constexpr int kTitlePixels = 17;
// The key and action rows use this size, which is smaller than the 17-pixel titles and caption.
constexpr int kLinePixels = 15;

// The object name lets colourTitles find the labels with findChildren. The parent makes each label
// a child widget, so the sheet owns it.
QLabel* label(const char* text, int pixels, const char* name, QWidget* parent)
{
    auto* shown = new QLabel(QString::fromUtf8(text), parent);
    shown->setObjectName(QString::fromLatin1(name));
    shown->setFont(panelFont(pixels));
    return shown;
}

QLayout* column(std::span<const KeyGroup> groups, QWidget* parent)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    int row = 0;
    for (const KeyGroup& group : groups) {
        // A 10-pixel empty row separates each group from the one before it, but none is put above
        // the first group.
        if (row > 0)
            grid->setRowMinimumHeight(row++, 10);
        // The title spans both columns.
        grid->addWidget(label(group.title, kTitlePixels, "KeySheetTitle", parent), row++, 0, 1, 2);
        for (const KeyLine& line : group.lines) {
            grid->addWidget(label(line.keys, kLinePixels, "KeySheetKeys", parent), row, 0);
            grid->addWidget(label(line.what, kLinePixels, "KeySheetAction", parent), row++, 1);
        }
    }
    // Takes up the spare height, so a shorter column stays at the top and does not spread out.
    grid->setRowStretch(row, 1);
    return grid;
}

} // namespace

// StrongFocus lets open give the sheet the keyboard. The sheet starts hidden until open is called.
KeySheet::KeySheet(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("KeySheet"));
    setFrameShape(QFrame::Box);
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

// Sets the flag first, so open never builds the lines twice.
void KeySheet::buildLines()
{
    m_linesBuilt = true;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 12, 18, 14);
    outer->addWidget(label("按键一览　　（F1 或 Esc 关闭）", kTitlePixels, "KeySheetCaption", this), 0,
                     Qt::AlignHCenter);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(28);
    columns->addLayout(column(kLeftColumn, this));
    columns->addLayout(column(kRightColumn, this));
    outer->addLayout(columns);
    // Colours the new titles when followColours was called before this first open; otherwise it
    // does nothing yet.
    colourTitles();
}

void KeySheet::open()
{
    if (!m_linesBuilt)
        buildLines();
    // The size must be known before centring. For example, a window 800 wide and a sheet 600 wide
    // give x = 100. Only the vertical position is clamped at 0.
    adjustSize();
    if (QWidget* window = parentWidget())
        move((window->width() - width()) / 2, std::max((window->height() - height()) / 2, 0));
    // Read before show and setFocus, because after them the sheet itself would be the focus
    // widget.
    m_focusBefore = QApplication::focusWidget();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void KeySheet::dismiss()
{
    hide();
    // QPointer is null when the earlier widget was destroyed. In that case, or when that widget is
    // hidden, the keyboard goes to the parent window.
    if (m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    else if (QWidget* window = parentWidget())
        window->setFocus(Qt::OtherFocusReason);
}

void KeySheet::followColours(const QColor& background, const QColor& muted, const QColor& text)
{
    // Stored so that titles built by a later first open can still be coloured.
    m_colours = {background, muted, text};
    colourControl(this, ColourRole::Page, background, muted, text);
    colourTitles();
}

void KeySheet::colourTitles()
{
    if (!m_colours)
        return;
    // The array order is background, muted and text, as followColours stores it.
    const auto& [background, muted, text] = *m_colours;
    for (QLabel* title : findChildren<QLabel*>(QStringLiteral("KeySheetTitle")))
        colourControl(title, ColourRole::Muted, background, muted, text);
}

void KeySheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 || event->key() == Qt::Key_Escape)
        dismiss();
    // Accepts every key, including F1 and Esc after they dismiss the sheet.
    event->accept(); // no key goes on to the page behind the sheet
}

void KeySheet::mousePressEvent(QMouseEvent* event)
{
    event->accept(); // a click on the sheet turns no page
}

void KeySheet::wheelEvent(QWheelEvent* event)
{
    // Accepted so a wheel turn over the sheet pages nothing behind it.
    event->accept();
}

} // namespace wenlark
