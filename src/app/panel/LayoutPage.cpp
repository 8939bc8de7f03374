/*
 * Builds the layout tab. It has a margin group whose two radio items are bound as a 0/1 choice, a
 * slider over kPageSpace placed above the group's free area, several check boxes, and two
 * percentage spacing boxes. Each spacing box lies over the blank gap in a separately created
 * caption label. followPageNumberLine lets the panel enable or grey out the automatic bookmarks
 * box according to whether the page-number line is shown.
 */
#include "app/panel/LayoutPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "app/panel/BoxLabel.h"
#include "app/panel/PanelBindings.h"
#include "app/panel/PanelLook.h"
#include "app/panel/PointerTargets.h"
#include "settings/SettingKeys.h"

namespace wenlark {
namespace {

// Makes a caption sized to its own text at a page position and named after its control. Unlike
// labelLeftOf, it is not positioned relative to a box.
QLabel* label(QWidget* page, PanelControl control, const QString& caption, QPoint at)
{
    auto* label = new QLabel(caption, page);
    label->setObjectName(toQt(panelControlName(control)));
    label->move(at);
    label->adjustSize();
    // Lowering the label lets the box drawn on top fill the caption's full-width blanks, leaving
    // the "%" visible after it.
    label->lower(); // the box lies over its blanks
    return label;
}

} // namespace

LayoutPage::LayoutPage(PanelWiring wiring, QWidget* parent) : PanelPage("TabSheet3", wiring, parent)
{
    PanelBindings& bindings = m_wiring.bindings;

    // The slider and the top-space box sit on the margin group, in its free third column.
    auto* sides = placed(new QGroupBox(QStringLiteral("边距："), this), PanelControl::RadioGroupSideSpace,
                         QRect(64, 56, 305, 105));
    auto* adjustable =
        placed(new QRadioButton(QStringLiteral("边距可调"), sides), "RadioGroupSideSpaceItem0", QRect(8, 45, 95, 25));
    auto* fixedWidth =
        placed(new QRadioButton(QStringLiteral("25字每行"), sides), "RadioGroupSideSpaceItem1", QRect(105, 45, 95, 25));
    bindings.bindChoice(PanelControl::RadioGroupSideSpace, {adjustable, fixedWidth});

    // The slider is a child of the page, not of the group, and is created after it. As a later
    // sibling it is stacked above the group, and its rectangle is in page coordinates.
    auto* margin = addControl(new QSlider(Qt::Horizontal, this), PanelControl::TrackBarSpace, QRect(112, 54, 220, 21));
    margin->setRange(kPageSpace.minimum, kPageSpace.maximum);
    // Page Up, Page Down or a click on the track moves the margin by 20.
    margin->setPageStep(20);
    bindings.bindSlider(PanelControl::TrackBarSpace, margin);

    auto* topSpace = addControl(new QCheckBox(QStringLiteral("抬头留白"), this), PanelControl::ChkBoxTopSpace,
                                QRect(271, 103, 94, 25));
    bindings.bindCheck(PanelControl::ChkBoxTopSpace, topSpace);

    // Each spacing caption (with its "%") belongs to the box that lies over its blanks.
    QLabel* wordLabel = label(this, PanelControl::Label2_1, QStringLiteral("字间距：　　　%"), QPoint(72, 193));
    QLineEdit* wordSpacing = addNumberBox(PanelControl::EditWordSpace, QRect(140, 189, 40, 24));
    wordSpacing->setAlignment(Qt::AlignCenter);
    // As with labelLeftOf, the caption is made the box's buddy.
    wordLabel->setBuddy(wordSpacing);

    auto* pageNumbers = addControl(new QCheckBox(QStringLiteral("显示页码"), this), PanelControl::ChkPageNumbShow,
                                   QRect(271, 190, 94, 25));
    bindings.bindCheck(PanelControl::ChkPageNumbShow, pageNumbers);

    QLabel* lineLabel = label(this, PanelControl::Label2_2, QStringLiteral("行间距：　　　%"), QPoint(72, 250));
    lineLabel->setToolTip(QStringLiteral("调节热键是＋－＝"));
    QLineEdit* lineSpacing = addNumberBox(PanelControl::EditLineSpac, QRect(140, 246, 40, 24));
    lineSpacing->setAlignment(Qt::AlignCenter);
    lineLabel->setBuddy(lineSpacing);
    setFreeAreaBox(lineSpacing);

    m_autoBookmarks = addControl(new QCheckBox(QStringLiteral("智能标签"), this), PanelControl::CheckBoxAutoLab,
                                 QRect(271, 245, 94, 25));
    bindings.bindCheck(PanelControl::CheckBoxAutoLab, m_autoBookmarks);
}

void LayoutPage::followPageNumberLine(bool shown)
{
    // Disabling only greys the check box out; its checked state and the bound value are left
    // unchanged.
    m_autoBookmarks->setEnabled(shown);
}

} // namespace wenlark
