/*
 * Shows the style slots as a 4 × 3 grid of thumbnails with a sunken frame around the current one.
 * A click asks the host to select the slot, and frameSlot moves the frame. Thumbnails are decoded
 * from each slot's picture file on the page's first show; reloadThumbnail decodes one again.
 */
#include "app/panel/StylePage.h"

#include <QFrame>
#include <QMouseEvent>

#include "app/QtConversions.h"
#include "app/panel/PanelHost.h"
#include "app/panel/PanelLook.h"
#include "app/panel/PointerTargets.h"
#include "style/Jpeg.h"
#include "style/StylePictures.h"

namespace wenlark {
namespace {

constexpr std::array<int, 4> kColumns = {45, 132, 229, 316};
constexpr std::array<int, 3> kRows = {37, 125, 213};
constexpr int kThumbnailSide = 66;

QRect thumbnailPlace(int slot)
{
    // Slots count from 1. Slot 6 is index 5: column 5 % 4 = 1 at x 132 and row 5 / 4 = 1 at y 125.
    const int index = slot - 1;
    return QRect(kColumns[index % 4], kRows[index / 4], kThumbnailSide, kThumbnailSide);
}

} // namespace

void Thumbnail::mouseReleaseEvent(QMouseEvent* event)
{
    // The click counts only when the button is released over the thumbnail, so dragging off
    // cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

StylePage::StylePage(PanelWiring wiring, QWidget* parent) : PanelPage("TabSheet1", wiring, parent)
{
    // The frame is 70 pixels wide, two more than a 66-pixel thumbnail on each side. frameSlot
    // therefore sets it two pixels up and left of the thumbnail.
    m_frame = placed(new QFrame(this), "Bevel1", QRect(0, 0, 70, 70));
    m_frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_frame->setLineWidth(2);
    for (int slot = 1; slot <= kStyleCount; ++slot) {
        const QByteArray name = "Image" + QByteArray::number(slot);
        Thumbnail* thumbnail = placed(new Thumbnail(this), name.constData(), thumbnailPlace(slot));
        thumbnail->setScaledContents(true);
        // Each digit key names its slot; 11 and 12 have no key.
        if (slot <= 10)
            thumbnail->setToolTip(QString::number(slot % 10));
        // slot is captured by value, so each thumbnail selects its own slot.
        connect(thumbnail, &Thumbnail::clicked, this, [this, slot] { m_wiring.host.selectStyle(slot); });
        m_thumbnails[slot - 1] = thumbnail;
    }
    m_wiring.targets.trackFocusInto(this, WheelTarget::TabSheet1);
    frameSlot(1);
}

void StylePage::reloadThumbnail(int slot)
{
    if (slot < 1 || slot > kStyleCount)
        return;
    RgbPicture picture;
    const std::u16string path = stylePicturePath(m_wiring.host.programFolder(), slot);
    // A missing or undecodable file leaves the thumbnail empty instead of keeping an older
    // picture.
    if (!decodeJpegThumbnail(path, kThumbnailSide, picture).ok()) {
        m_thumbnails[slot - 1]->clear();
        return;
    }
    // The view is only valid while the picture lives; scaling makes the copy.
    const QImage scaled =
        imageView(picture).scaled(kThumbnailSide, kThumbnailSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_thumbnails[slot - 1]->setPixmap(QPixmap::fromImage(scaled));
}

void StylePage::frameSlot(int slot)
{
    if (slot < 1 || slot > kStyleCount)
        return;
    const QRect thumbnail = thumbnailPlace(slot);
    m_frame->move(thumbnail.left() - 2, thumbnail.top() - 2);
}

void StylePage::showEvent(QShowEvent* event)
{
    PanelPage::showEvent(event);
    // The thumbnails cost a decode each: made when the page is first seen.
    if (m_thumbnailsLoaded)
        return;
    m_thumbnailsLoaded = true;
    for (int slot = 1; slot <= kStyleCount; ++slot)
        reloadThumbnail(slot);
}

} // namespace wenlark
