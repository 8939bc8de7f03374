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

QLabel* label(QWidget* page, const char* name, const QString& caption, QPoint at)
{
    auto* label = new QLabel(caption, page);
    label->setObjectName(QString::fromLatin1(name));
    label->move(at);
    label->adjustSize();
    label->lower(); // the box lies over its blanks
    return label;
}

} // namespace

LayoutPage::LayoutPage(PanelWiring wiring, QWidget* parent) : PanelPage("TabSheet3", wiring, parent)
{
    using Focus = PointerTargets::Focus;
    PanelBindings& bindings = m_wiring.bindings;
    PointerTargets& targets = m_wiring.targets;

    // The slider and the top-space box sit on the margin group, in its free third column.
    auto* sides = placed(new QGroupBox(QStringLiteral("边距："), this), "RadioGroupSideSpace", QRect(64, 56, 305, 105));
    auto* adjustable =
        placed(new QRadioButton(QStringLiteral("边距可调"), sides), "RadioGroupSideSpaceItem0", QRect(8, 45, 95, 25));
    auto* fixedWidth =
        placed(new QRadioButton(QStringLiteral("25字每行"), sides), "RadioGroupSideSpaceItem1", QRect(105, 45, 95, 25));
    bindings.bindChoice(PanelControl::RadioGroupSideSpace, {adjustable, fixedWidth});

    auto* margin = placed(new QSlider(Qt::Horizontal, this), "TrackBarSpace", QRect(112, 54, 220, 21));
    margin->setRange(kPageSpace.minimum, kPageSpace.maximum);
    margin->setPageStep(20);
    bindings.bindSlider(PanelControl::TrackBarSpace, margin);
    targets.trackFocusOf(margin, WheelTarget::TrackBarSpace);

    auto* topSpace = placed(new QCheckBox(QStringLiteral("抬头留白"), this), "ChkBoxTopSpace", QRect(271, 103, 94, 25));
    bindings.bindCheck(PanelControl::ChkBoxTopSpace, topSpace);
    targets.track(topSpace, WheelTarget::ChkBoxHalfPage, Focus::Take);

    // Each spacing caption (with its "%") belongs to the box that lies over its blanks.
    QLabel* wordLabel = label(this, "Label2_1", QStringLiteral("字间距：　　　%"), QPoint(72, 193));
    QLineEdit* wordSpacing =
        addNumberBox("EditWordSpace", QRect(140, 189, 40, 24), PanelControl::EditWordSpace, WheelTarget::EditWordSpace);
    wordSpacing->setAlignment(Qt::AlignCenter);
    wordLabel->setBuddy(wordSpacing);

    auto* pageNumbers =
        placed(new QCheckBox(QStringLiteral("显示页码"), this), "ChkPageNumbShow", QRect(271, 190, 94, 25));
    bindings.bindCheck(PanelControl::ChkPageNumbShow, pageNumbers);
    targets.track(pageNumbers, WheelTarget::ChkPageNubShow, Focus::Take);

    QLabel* lineLabel = label(this, "Label2_2", QStringLiteral("行间距：　　　%"), QPoint(72, 250));
    lineLabel->setToolTip(QStringLiteral("调节热键是＋－＝"));
    QLineEdit* lineSpacing =
        addNumberBox("EditLineSpac", QRect(140, 246, 40, 24), PanelControl::EditLineSpac, WheelTarget::EditLineSpac);
    lineSpacing->setAlignment(Qt::AlignCenter);
    lineLabel->setBuddy(lineSpacing);
    setFreeAreaBox(lineSpacing, WheelTarget::EditLineSpac);

    m_autoBookmarks =
        placed(new QCheckBox(QStringLiteral("智能标签"), this), "CheckBoxAutoLab", QRect(271, 245, 94, 25));
    bindings.bindCheck(PanelControl::CheckBoxAutoLab, m_autoBookmarks);
    targets.track(m_autoBookmarks, WheelTarget::CheckBoxAutoLab, Focus::Take);
}

void LayoutPage::followPageNumberLine(bool shown)
{
    m_autoBookmarks->setEnabled(shown);
}

} // namespace wenlark
