/*
 * Builds the font tab at fixed positions. Its font button asks the host to open the font chooser.
 * Its size box is a centred number box with a caption placed to its left by labelLeftOf. A render
 * group holds three engine radio buttons and a contrast check box. Each control is bound through
 * the wiring's PanelBindings, so a user's change goes into the panel state, and the binding copies
 * the state's current value into the widget as it is made.
 */
#include "app/panel/FontPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/panel/BoxLabel.h"
#include "app/panel/PanelBindings.h"
#include "app/panel/PanelHost.h"
#include "app/panel/PanelLook.h"
#include "app/panel/PointerTargets.h"

namespace wenlark {
namespace {

// Fixed colours set on the button's own palette, so they stay the same whichever style slot is in
// use.
const QColor kFontButtonText(0, 255, 255);
const QColor kFontButtonGround(0, 60, 90);

} // namespace

FontPage::FontPage(PanelWiring wiring, QWidget* parent) : PanelPage("TabSheet2", wiring, parent)
{
    m_fontButton =
        placed(new QPushButton(QStringLiteral("字  体"), this), PanelControl::ButtonFont, QRect(85, 61, 116, 30));
    // Aqua text on a deep ground of its own, which it reads on whatever the
    // style slot's colours are (light grey would leave it at about 1.1 : 1).
    QPalette palette = m_fontButton->palette();
    palette.setColor(QPalette::ButtonText, kFontButtonText);
    palette.setColor(QPalette::Button, kFontButtonGround);
    m_fontButton->setPalette(palette);
    // bindHint shows the font control's live text as the button's tooltip.
    m_wiring.bindings.bindHint(PanelControl::ButtonFont, m_fontButton);
    // The button is a child of this page, so the connection ends with the page and the captured
    // this stays valid.
    connect(m_fontButton, &QPushButton::clicked, this, [this] { m_wiring.host.chooseFont(); });

    m_sizeBox = addNumberBox(PanelControl::LabeledEditFontSize, QRect(288, 64, 57, 24));
    m_sizeBox->setAlignment(Qt::AlignCenter);
    m_sizeLabel = labelLeftOf(m_sizeBox, PanelControl::LabeledEditFontSizeLabel, QStringLiteral("字号："));
    m_sizeLabel->setToolTip(QStringLiteral("调节热键是 [　]"));
    setFreeAreaBox(m_sizeBox);

    auto* render =
        placed(new QGroupBox(QStringLiteral("渲染："), this), PanelControl::GroupBoxRender, QRect(85, 140, 260, 129));
    palette = render->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    render->setPalette(palette);
    struct EngineButton {
        PanelControl control;
        const char* caption;
        QRect place;
    };
    const EngineButton engines[] = {
        {PanelControl::FontEngine1, "朴素", QRect(54, 30, 65, 33)},
        {PanelControl::FontEngine2, "丰润", QRect(162, 27, 65, 33)},
        {PanelControl::FontEngine3, "瘦俏", QRect(54, 80, 65, 33)},
    };
    for (const EngineButton& engine : engines) {
        // All three radio buttons share the render group as parent, so Qt's auto-exclusivity
        // unchecks the others when one is clicked.
        auto* button =
            addControl(new QRadioButton(QString::fromUtf8(engine.caption), render), engine.control, engine.place);
        m_wiring.bindings.bindEngine(engine.control, button);
    }
    auto* contrast = addControl(new QCheckBox(QStringLiteral("柔光"), render), PanelControl::CheckBoxContrast,
                                QRect(160, 84, 65, 25));
    m_wiring.bindings.bindCheck(PanelControl::CheckBoxContrast, contrast);
}

} // namespace wenlark
