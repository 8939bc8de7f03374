#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

#include "base/Colour.h"

class QToolButton;
class QWidget;

namespace wenlark {

class PanelHost;
class SettingsPanel;
class SideZone;

// The settings panel as it sits in the window: its slide in and out, its
// place in the middle with the close button at its corner, the two click
// zones at the window's left edge and the colours it follows. The panel and
// its close button are built when the panel is first shown, so that a start
// with a book builds none of its pages.
class PanelFrame : public QObject {
    Q_OBJECT

public:
    // With no book open the slide pauses between its steps; with one, the
    // repaints of the page set its pace. `bookOpen` tells which, step by step.
    PanelFrame(QWidget& window, PanelHost& host, std::function<bool()> bookOpen);

    bool isShown() const;
    void show();
    void hide();
    // The book list's page, as the first start opens; then the keyboard in the list.
    void showBookList();
    void focusBookList();

    // The panel in the middle of the window, its close button at its top-right corner.
    void centre();
    // The zones' tops and heights for the window's mode and outer height.
    void placeSideZones(bool fullScreen, int outerHeight);
    void setSideZonesLeft(int left);

    // The colours of a newly prepared background, and the current slot with
    // its tile flag; kept for a panel not built yet.
    void followColours(Rgb background, Rgb muted, Rgb text);
    void followStyle(int framedSlot, bool tiled);
    // The book list read again, where the panel has one already.
    void readBookList(const std::u16string& folder, std::u16string_view mask);
    // The slot's picture changed: its thumbnail is made again.
    void reloadThumbnail(int slot);

    // Built on demand: the first showing builds it.
    SettingsPanel* panel() const { return m_panel; }

signals:
    // The panel came into the window at the start of its slide.
    void appearing();
    // The slide in has ended and the lists are read.
    void shown();
    // The slide out has ended and the panel is hidden.
    void hidden();
    void toggleRequested();
    void comeBackClicked();
    // The pointer entered or left a side zone.
    void zoneEntered();
    void zoneLeft();

private:
    SettingsPanel& builtPanel();

    QWidget& m_window;
    PanelHost& m_host;
    std::function<bool()> m_bookOpen;
    SettingsPanel* m_panel = nullptr;
    QToolButton* m_closeButton = nullptr; // BitBtn1
    SideZone* m_hideShowZone;
    SideZone* m_comeBackZone;
    std::optional<std::array<Rgb, 3>> m_colours; // background, muted, text
    struct Style {
        int framedSlot;
        bool tiled;
    };
    std::optional<Style> m_style;
};

} // namespace wenlark
