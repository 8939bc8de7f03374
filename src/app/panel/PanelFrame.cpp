/*
 * Manages the settings panel inside the main window. Two SideZones at the left edge forward their
 * clicks and pointer enter and leave events as signals. builtPanel creates the SettingsPanel and
 * its close button on first use. show slides both in from the top-left in three steps, centres
 * them, rereads the lists and points the wheel at the panel's pages. hide slides them back out and
 * uses m_panel without checking it, so it relies on show having run first. Colours and style are
 * cached in optionals and replayed into the panel when it is built; once it exists, later changes
 * are passed to it directly.
 */
#include "app/panel/PanelFrame.h"

#include <QCoreApplication>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <utility>

#include "app/QtConversions.h"
#include "app/panel/PanelHost.h"
#include "app/panel/SettingsPanel.h"
#include "app/panel/SideZone.h"
#include "document/CharacterSets.h"
#include "style/PanelControls.h"
#include "style/StylePictures.h"

namespace wenlark {
namespace {

constexpr int kSlideSteps = 3;
constexpr int kSlidePause = 22; // ms
constexpr int kZoneWidth = 64;
constexpr int kHideShowHeight = 345;
constexpr int kDesignedZoneLeft = -1;

} // namespace

PanelFrame::PanelFrame(QWidget& window, PanelHost& host, std::function<bool()> bookOpen)
    : QObject(&window), m_window(window), m_host(host), m_bookOpen(std::move(bookOpen))
{
    m_hideShowZone = new SideZone("HideShow", QStringLiteral("设置面板"), &window);
    m_hideShowZone->setGeometry(kDesignedZoneLeft, 40, kZoneWidth, kHideShowHeight);
    m_comeBackZone = new SideZone("ComeBack", QStringLiteral("＜"), &window);
    m_comeBackZone->setGeometry(kDesignedZoneLeft, 391, kZoneWidth, 162);
    connect(m_hideShowZone, &SideZone::clicked, this, &PanelFrame::toggleRequested);
    connect(m_comeBackZone, &SideZone::clicked, this, &PanelFrame::comeBackClicked);
    for (SideZone* zone : {m_hideShowZone, m_comeBackZone}) {
        connect(zone, &SideZone::entered, this, &PanelFrame::zoneEntered);
        connect(zone, &SideZone::left, this, &PanelFrame::zoneLeft);
    }
}

SettingsPanel& PanelFrame::builtPanel()
{
    // The panel and close button are created once; later calls return the same panel.
    if (m_panel)
        return *m_panel;
    m_panel = new SettingsPanel(m_host, &m_window);
    m_panel->hide();
    // Values cached before the panel existed are replayed into it here.
    if (m_colours)
        m_panel->followColours((*m_colours)[0], (*m_colours)[1], (*m_colours)[2]);
    if (m_style)
        m_panel->followStyle(m_style->framedSlot, m_style->tiled);

    m_closeButton = new QToolButton(&m_window);
    m_closeButton->setObjectName(toQt(panelControlName(PanelControl::BitBtn1)));
    m_closeButton->setIcon(m_window.style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_closeButton->setFixedSize(28, 24);
    m_closeButton->hide();
    connect(m_closeButton, &QToolButton::clicked, this, &PanelFrame::toggleRequested);
    m_panel->trackCloseButton(m_closeButton);
    return *m_panel;
}

bool PanelFrame::isShown() const
{
    return m_panel && !m_panel->isHidden();
}

void PanelFrame::show()
{
    QWidget* panel = &builtPanel();
    QWidget* closer = m_closeButton;
    // Each step covers a sixth of the way. For a 800 × 600 window, a 400 × 300 panel and a 28-wide
    // close button, the step is (195, 55). The panel starts at (−372, 0) and reaches (213, 165)
    // after three steps, then centre snaps it to (200, 150).
    const QPoint step((m_window.width() + panel->width() - closer->width()) / 6,
                      (m_window.height() - panel->height() + 32) / 6);
    // Only a strip as wide as the close button starts inside the window.
    panel->move(closer->width() - panel->width(), 0);
    panel->show();
    panel->raise();
    emit appearing();
    closer->move(0, 0);
    closer->show();
    closer->raise();
    for (int count = 0; count < kSlideSteps; ++count) {
        // bookOpen is asked again at each step, so the pause can change during the slide.
        if (!m_bookOpen())
            QThread::msleep(kSlidePause);
        closer->move(closer->pos() + step);
        closer->setFocus();
        panel->move(panel->pos() + step);
        // Processing events paints each step; without it, only the final position would be seen.
        QCoreApplication::processEvents();
    }
    // centre places both exactly, removing the rounding left by the integer steps.
    centre();
    closer->setFocus();

    // The lists are read afresh at every opening.
    m_host.panelState().setText(PanelControl::FileListBox1, std::u16string(BookListMask));
    const std::u16string& folder = m_host.programFolder();
    // When no picture folder is found, the program folder with "Jpg/" appended is used instead.
    m_panel->readLists(folder, BookListMask, findPictureFolder(folder).value_or(folder + u"Jpg/"));
    m_host.setWheelTarget(WheelTarget::PageControl1);
    emit shown();
    m_panel->followSlide();
}

void PanelFrame::hide()
{
    QWidget* panel = m_panel;
    QWidget* closer = m_closeButton;
    // The step walks the panel back until only about a close-button-wide strip remains at the
    // top-left. A panel at (200, 150) with width 400 moves by (190, 50) each step and ends at
    // (−370, 0).
    const QPoint step((panel->x() + panel->width() - closer->width()) / 3, panel->y() / 3);
    for (int count = 0; count < kSlideSteps; ++count) {
        panel->move(panel->pos() - step);
        closer->move(closer->pos() - step);
        QCoreApplication::processEvents();
        if (!m_bookOpen())
            QThread::msleep(kSlidePause);
    }
    // The keys go back to the page: a focus left on a hidden control would
    // take Space and the like for itself (the close button would click).
    m_window.setFocus(Qt::OtherFocusReason);
    // The panel and button are hidden only after focus has left them.
    panel->hide();
    closer->hide();
    emit hidden();
    m_panel->followSlide();
}

void PanelFrame::showBookList()
{
    builtPanel().showBookList();
}

void PanelFrame::focusBookList()
{
    if (m_panel)
        m_panel->focusBookList();
}

void PanelFrame::centre()
{
    // Before the panel is built there is nothing to centre.
    if (!m_panel)
        return;
    m_panel->move((m_window.width() - m_panel->width()) / 2, (m_window.height() - m_panel->height()) / 2);
    // The close button is aligned with the panel's top-right corner.
    m_closeButton->move(m_panel->x() + m_panel->width() - m_closeButton->width(), m_panel->y());
}

void PanelFrame::placeSideZones(bool fullScreen, int outerHeight)
{
    // In windowed mode the zones start two PageNumberBand heights down; in full screen they start
    // at the top.
    const int top = fullScreen ? 0 : 2 * PageNumberBand;
    m_hideShowZone->move(m_hideShowZone->x(), top);
    // The come-back zone is stacked directly under the hide-show zone and takes the given outer
    // height.
    m_comeBackZone->setGeometry(m_comeBackZone->x(), top + m_hideShowZone->height(), kZoneWidth, outerHeight);
}

void PanelFrame::setSideZonesLeft(int left)
{
    m_hideShowZone->move(left, m_hideShowZone->y());
    m_comeBackZone->move(left, m_comeBackZone->y());
}

void PanelFrame::followColours(Rgb background, Rgb muted, Rgb text)
{
    // The colours are stored even once the panel exists, so the last values are always held.
    m_colours = std::array<Rgb, 3>{background, muted, text};
    if (m_panel)
        m_panel->followColours(background, muted, text);
}

void PanelFrame::followStyle(int framedSlot, bool tiled)
{
    m_style = Style{framedSlot, tiled};
    if (m_panel)
        m_panel->followStyle(framedSlot, tiled);
}

void PanelFrame::readBookList(const std::u16string& folder, std::u16string_view mask)
{
    // Before the panel is built nothing is read; show reads the lists when the panel first opens.
    if (m_panel)
        m_panel->readBookList(folder, mask);
}

void PanelFrame::reloadThumbnail(int slot)
{
    if (m_panel)
        m_panel->reloadThumbnail(slot);
}

} // namespace wenlark
