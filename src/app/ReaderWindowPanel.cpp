// The settings panel as the window sees it: its frame (the slide, the side
// zones, the colours) and the actions its pages hand over.
#include <QFileDialog>

#include "app/ChapterListView.h"
#include "app/KeySheet.h"
#include "app/QtConversions.h"
#include "app/ReaderWindow.h"
#include "app/SearchBar.h"
#include "app/panel/FileList.h"
#include "app/panel/FontDialog.h"
#include "app/panel/PanelFrame.h"
#include "app/panel/SettingsPanel.h"
#include "base/FilePath.h"
#include "document/BookChoice.h"
#include "document/CharacterSets.h"
#include "layout/PaintPass.h"
#include "style/BackgroundChoice.h"
#include "style/PanelControls.h"
#include "style/StylePictures.h"
#include "style/StyleSwitch.h"

namespace wenlark {

// Creates the panel frame, which asks through its callback whether a book is open, and ties the
// frame's signals to the window; control values reach the settings page only while that page
// exists.
void ReaderWindow::buildPanel()
{
    m_panelFrame = new PanelFrame(*this, *this, [this] { return m_state.FileLoaded; });
    m_panel.setDisplayUpdate([this](PanelControl control) {
        if (SettingsPanel* panel = m_panelFrame->panel())
            panel->showValue(control);
    });
    connect(m_panelFrame, &PanelFrame::toggleRequested, this, [this] { togglePanel(); });
    // The come-back click runs through runAll like a key, so a failed page turn is reported the
    // same way.
    connect(m_panelFrame, &PanelFrame::comeBackClicked, this, [this] { runAll({{ReaderCommand::PreviousPage}}); });
    // Near a side zone the pointer shows and its hide timer stops; leaving the zone starts the
    // timer again.
    connect(m_panelFrame, &PanelFrame::zoneEntered, this, [this] {
        unsetCursor();
        m_pointerTimer.stop();
    });
    connect(m_panelFrame, &PanelFrame::zoneLeft, this, [this] { startPointerTimer(); });
    connect(m_panelFrame, &PanelFrame::appearing, this, [this] { updateEmptyPageLine(); });
    connect(m_panelFrame, &PanelFrame::shown, this, [this] {
        unsetCursor();
        m_tooltipsOn = true;
    });
    // Closing the panel writes every setting, returns the wheel to Form1 and brings back the
    // empty-page line and tooltips.
    connect(m_panelFrame, &PanelFrame::hidden, this, [this] {
        report(saveAllSettings());
        m_panel.setWheelTarget(WheelTarget::Form1);
        updateEmptyPageLine();
        m_tooltipsOn = true;
    });
}

bool ReaderWindow::panelShown() const
{
    // False before buildPanel has made the frame.
    return m_panelFrame && m_panelFrame->isShown();
}

void ReaderWindow::togglePanel()
{
    if (panelShown())
        hidePanel();
    else
        showPanel();
}

void ReaderWindow::showPanel()
{
    m_panelFrame->show();
}

void ReaderWindow::hidePanel()
{
    m_panelFrame->hide();
}

void ReaderWindow::placeSideZonesVertically()
{
    m_panelFrame->placeSideZones(m_state.FullScreen, frameGeometry().height());
}

void ReaderWindow::panelFollowsBackground()
{
    // The order is back, muted, text; each follower takes them in that order.
    const std::array<Rgb, 3> colours{m_state.BackColour, m_state.MutedColour, m_state.TextColour};
    // Colours go out only on the first call or when one of the three has changed; the style frame
    // below follows on every call.
    if (!m_panelColoured || colours != m_panelColours) {
        m_panelColoured = true;
        m_panelColours = colours;
        m_panelFrame->followColours(colours[0], colours[1], colours[2]);
        m_keySheet->followColours(toQColor(colours[0]), toQColor(colours[1]), toQColor(colours[2]));
        if (m_chapterList)
            m_chapterList->followColours(toQColor(colours[0]), toQColor(colours[1]), toQColor(colours[2]));
        if (m_searchBar)
            m_searchBar->followColours(toQColor(colours[0]), toQColor(colours[1]), toQColor(colours[2]));
    }
    followStyleInPanel();
}

void ReaderWindow::followStyleInPanel()
{
    const int slot = m_state.StyleIndex;
    // Only slots 1 to kStyleCount can be tiled: slot 0 counts as untiled without reading
    // StyleTiled, and a flag other than 1 is untiled too.
    const bool tiled = slot >= 1 && slot <= kStyleCount && m_state.StyleTiled[slot] == 1;
    m_panelFrame->followStyle(m_state.FramedStyle, tiled);
}

void ReaderWindow::openChosenBook(const std::u16string& path)
{
    report(openListedBook(m_state, *this, path));
    chapterListFollowsBook();
}

void ReaderWindow::chooseBackgroundPicture(const std::u16string& path)
{
    // The list's path becomes the file's bytes here, once.
    const Status chosen = chooseBackground(m_state, m_panel, *this, FilePath::fromText(path), localHour());
    report(chosen);
    if (chosen.ok())
        m_panelFrame->reloadThumbnail(m_state.StyleIndex);
}

void ReaderWindow::selectStyle(int slot)
{
    // changeStyle reads the requested slot, so it is set before the call.
    m_state.RequestedStyle = slot;
    report(changeStyle(m_state, m_panel, *this, localHour()));
    // The frame moves on every switch: the switch's repaint may have come
    // before the new slot was framed.
    followStyleInPanel();
}

void ReaderWindow::chooseFont()
{
    // The dialog is handed over as a callable, so chooseReadingFont gives it the starting choice
    // and gets back what the user picked, with this window as its parent.
    report(chooseReadingFont(m_state, m_panel, *this, m_measurer, m_fontDialogMemory,
                             [this](const FontDialogChoice& initial) { return FontDialog::run(initial, this); }));
}

void ReaderWindow::openOtherBook()
{
    // The dialog starts in the open book's folder, else in the program folder.
    const std::u16string& path = m_state.FileLoaded ? m_state.FilePath : m_state.AppDir;
    // The folder keeps its trailing slash: "/books/a.txt" gives "/books/"; a path with no slash
    // gives npos + 1 = 0 and so an empty folder.
    const QUrl folder = QUrl::fromLocalFile(toQt(path.substr(0, path.rfind(u'/') + 1)));
    // A set m_chooseBook takes the place of the file dialog.
    const QUrl chosen = m_chooseBook ? m_chooseBook(this, folder)
                                     : QFileDialog::getOpenFileUrl(this, QStringLiteral("打开其他文件"), folder,
                                                                   QStringLiteral("文本文件 (*.txt);;所有文件 (*)"));
    // A cancelled dialog returns an empty URL, which is not a local file, so the open book stays.
    if (chosen.isLocalFile())
        openChosenBook(localFilePath(chosen));
}

} // namespace wenlark
