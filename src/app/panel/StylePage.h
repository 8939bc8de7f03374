#pragma once

#include <QLabel>
#include <array>
#include <string>

#include "app/panel/PanelPage.h"
#include "document/StyleSlots.h"

class QFrame;

namespace wenlark {

// One slot's picture, 66 × 66, stretched; a click selects the slot.
class Thumbnail : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// " 风 格 ": the twelve slots as thumbnails, the current one framed.
class StylePage : public PanelPage {
    Q_OBJECT

public:
    explicit StylePage(PanelWiring wiring, QWidget* parent = nullptr);

    // Loads the slot's picture file into its thumbnail again.
    void reloadThumbnail(int slot);
    // Moves the frame around the slot's thumbnail.
    void frameSlot(int slot);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<Thumbnail*, kStyleCount> m_thumbnails{};
    QFrame* m_frame;
    bool m_thumbnailsLoaded = false;
};

} // namespace wenlark
