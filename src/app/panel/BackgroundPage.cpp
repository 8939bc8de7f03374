/*
 * Builds the background panel page: a brightness number box labelled on its left, a list of
 * pictures whose chosen path goes to the host as the new background, and a hidden stretch or tile
 * choice that showTileChoice only sets.
 */
#include "app/panel/BackgroundPage.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/panel/BoxLabel.h"
#include "app/panel/FileList.h"
#include "app/panel/PanelBindings.h"
#include "app/panel/PanelHost.h"
#include "app/panel/PanelLook.h"
#include "app/panel/PointerTargets.h"

namespace wenlark {

BackgroundPage::BackgroundPage(PanelWiring wiring, QWidget* parent) : PanelPage("TabSheet4", wiring, parent)
{
    QLineEdit* brightness = addNumberBox(PanelControl::LabeledEditBrightness, QRect(198, 31, 40, 24));
    // The box is added first because the label is placed relative to it.
    m_brightnessLabel =
        labelLeftOf(brightness, PanelControl::LabeledEditBrightnessLabel, QStringLiteral("亮度调整：( ±10 )"));
    m_brightnessLabel->setToolTip(QStringLiteral("调节热键：E、C、D"));
    setFreeAreaBox(brightness);

    m_pictures =
        addControl(new FileList(FileList::Folders::Left, this), PanelControl::FileListBox2, QRect(48, 76, 329, 213));
    m_pictures->setToolTip(QStringLiteral("单击更改背景"));
    // Light grey base behind the list's entries.
    QPalette palette = m_pictures->palette();
    palette.setColor(QPalette::Base, QColor(192, 192, 192));
    m_pictures->setPalette(palette);
    // The page keeps no choice of its own; the host applies the picture.
    connect(m_pictures, &FileList::entryChosen, this,
            [this](const std::u16string& path) { m_wiring.host.chooseBackgroundPicture(path); });

    // The tile choice follows the slot's picture and is never offered.
    m_tileChoice = placed(new QGroupBox(QStringLiteral("拼贴方式："), this), PanelControl::RadioGroupPicTile,
                          QRect(269, 3, 105, 94));
    m_stretched = placed(new QRadioButton(QStringLiteral("拉伸撑满"), m_tileChoice), "RadioGroupPicTileItem0",
                         QRect(8, 25, 90, 25));
    m_tiled = placed(new QRadioButton(QStringLiteral("重复拼贴"), m_tileChoice), "RadioGroupPicTileItem1",
                     QRect(8, 55, 90, 25));
    // Hidden after its buttons exist, so showTileChoice can still check one.
    m_tileChoice->hide();
}

// Both buttons share the group box as parent, so checking one unchecks the other.
void BackgroundPage::showTileChoice(bool tiled)
{
    (tiled ? m_tiled : m_stretched)->setChecked(true);
}

} // namespace wenlark
