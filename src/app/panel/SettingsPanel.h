#pragma once

#include <QTabWidget>
#include <string>

#include "base/Colour.h"
#include "settings/PanelState.h"

namespace wenlark {

class BackgroundPage;
class BookListPage;
class FileList;
class FontPage;
class LayoutPage;
class PanelBindings;
class PanelHost;
class PointerTargets;
class StylePage;

// The settings panel that floats over the page: five tab pages, one class
// each. It shows the panel state's values and hands every action to the host.
class SettingsPanel : public QTabWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 438;
    static constexpr int kHeight = 345;

    SettingsPanel(PanelHost& host, QWidget* parent = nullptr);

    // Reads the book folder and the picture folder afresh.
    void readLists(const std::u16string& bookFolder, std::u16string_view bookMask, const std::u16string& pictureFolder);
    void readBookList(const std::u16string& bookFolder, std::u16string_view bookMask);
    // The lists' rows take their designed heights, as every slide in or out leaves them.
    void followSlide();
    // The book list's page is shown; the keyboard goes to the list.
    void showBookList();
    void focusBookList();

    // A live value changed: the widget shows it.
    void showValue(PanelControl control);
    // The controls take the background's colours and the text colour.
    void followColours(Rgb background, Rgb muted, Rgb text);
    // The frame goes around the slot's thumbnail and the hidden tile choice
    // shows the slot's flag.
    void followStyle(int framedSlot, bool tiled);
    void reloadThumbnail(int slot);

    // The close button lies outside the panel but is targeted like its controls.
    void trackCloseButton(QWidget* button);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    PanelHost& m_host;
    PanelBindings* m_bindings;
    PointerTargets* m_targets;
    BookListPage* m_books;
    StylePage* m_styles;
    FontPage* m_font;
    LayoutPage* m_layout;
    BackgroundPage* m_background;
    int m_framedSlot = 0;
};

} // namespace wenlark
