// Start-up and shutdown of the reading window.
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "app/QtConversions.h"
#include "app/ReaderWindow.h"
#include "app/StartUpWork.h"
#include "app/panel/PanelFrame.h"
#include "base/AtomicFile.h"
#include "document/Book.h"
#include "document/BookChoice.h"
#include "document/Bookmarks.h"
#include "document/CharacterSets.h"
#include "settings/ProgramStarts.h"
#include "settings/SettingsIo.h"
#include "settings/WindowPlacement.h"
#include "style/BackgroundBrightness.h"
#include "style/PanelControls.h"
#include "style/StylePictures.h"
#include "style/StyleSwitch.h"

namespace wenlark {

int ReaderWindow::localHour()
{
    return QTime::currentTime().hour();
}

// A writer killed between creating its temporary file and the rename leaves
// the file behind; those of a copy still running are left alone.
void ReaderWindow::removeLeftoverTemporaryFiles()
{
    removeAbandonedTemporaryFiles(m_state.AppDir);
    if (const std::optional<std::u16string> pictures = findPictureFolder(m_state.AppDir))
        removeAbandonedTemporaryFiles(*pictures);
}

Status ReaderWindow::startUp(StartUpWork* ahead)
{
    m_state.PaintLocked = true;
    m_state.Utf8Bom = false;
    m_state.TextStyles = {FontStyle::Regular, FontStyle::Bold};
    removeLeftoverTemporaryFiles();

    // Handed to the settings writer: its sync to the disk runs while the window is made.
    const ProgramStart start = countProgramStart(m_state.Settings);
    report(start.written);
    m_startCountInFlight = start.written.ok();
    m_input.hintStep = start.keyHintsOff ? 999 : -2;
    if (start.keyHintsOff) {
        // The hints are over: no tooltip on the page at all.
        setToolTip(QString());
        m_tooltipsOn = false;
    }

    m_state.FileLoaded = false;
    m_state.FullScreen = false;
    m_state.Brightness = 0;
    m_state.WindowTitle = std::u16string(TitleWithoutBook);
    setWindowTitle(toQt(m_state.WindowTitle));

    if (const PictureFolderCheck check = checkStylePictures(m_state.AppDir); check != PictureFolderCheck::Complete) {
        settleStartCount();
        return Status::failure(pictureFolderMessage(check, m_state.AppDir));
    }
    // Only the tile flags: each picture is decoded when its slot becomes current.
    loadStylePictures(m_state);
    if (ahead) {
        stylePictureStore(m_state).offer(ahead->takePicture());
        m_backgrounds.offerWidened(ahead->takeWidenedPicture());
        m_backgrounds.offerScaled(ahead->takeScaledPicture());
        m_backgrounds.saveSnapshots(ahead->takeSnapshotTarget());
    }

    const auto showError = [this](const std::u16string& message) { report(Status::failure(message)); };
    installPanelHandlers(m_state, m_panel, *this, PanelServices{localHour, showError});
    loadSettings(m_state, m_panel);
    // The saved slot becomes current by the road of every later switch.
    selectStyle(m_state.StyleIndex);

    setAcceptDrops(true);
    m_startTiming.reached("started");
    return Status::success();
}

void ReaderWindow::showWithBook(const QString& bookArgument, StartUpWork* ahead)
{
    if (!bookArgument.isEmpty())
        m_state.FilePath = toU16(bookArgument);
    else if (m_state.BookName.empty())
        m_state.FilePath.clear(); // no last book: the program folder itself is none
    findMovedBook(m_state);
    findLastBookByPath(m_state);
    // A path that is there but is no readable book is reported, never traded
    // for the last book.
    BookReadAhead bookAhead = ahead ? ahead->takeBook() : BookReadAhead();
    report(openBook(m_state, *this, nullptr, &bookAhead));
    const bool withoutBook = !m_state.FileLoaded;
    if (withoutBook) {
        m_state.FilePath.clear();
        togglePanel();
        m_panelFrame->showBookList();
    }

    settleStartCount();
    const WindowPlacement stored = loadWindowPlacement(m_state.Settings);
    // A hand-edited size may be far beyond the screen: such a window takes
    // seconds and gigabytes to paint.
    const WindowPlacement placement = clampPlacement(stored, availableArea(QPoint(stored.x, stored.y)));
    m_resizeHandling = false;
    const QRect outer(placement.x, placement.y, placement.width, placement.height);
    m_state.FullScreen = false;
    m_normalGeometry = outer;
    m_pendingOuterSize = outer.size();
    if (placement.mode != WindowMode::FullScreen) {
        setWindowFlag(Qt::FramelessWindowHint, false);
        move(outer.topLeft());
        resize(outer.size());
        show();
        fitPendingOuterSize();
    }

    switch (placement.mode) {
    case WindowMode::FullScreen: {
        // Shown once, already covering the screen: a framed window shown
        // first and made frameless at once is mapped, unmapped and mapped
        // again, and a window manager could leave it unmapped.
        m_state.FullScreen = true;
        coverScreen();
        break;
    }
    case WindowMode::Maximized: showMaximized(); break;
    case WindowMode::Minimized:
        giveProgramIcon(); // no page is painted until the window is restored
        showMinimized();
        break;
    case WindowMode::Normal: break;
    }
    m_resizeHandling = true;
    m_state.PaintLocked = false;
    m_panelFrame->centre();
    placeSideZonesVertically();
    startPointerTimer();
    repaint();
    if (withoutBook)
        m_panelFrame->focusBookList();
    m_startTiming.reached("shown");
}

void ReaderWindow::openHandedBook(const QString& path)
{
    if (!path.isEmpty())
        report(openListedBook(m_state, *this, toU16(path)));
    chapterListFollowsBook();
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void ReaderWindow::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    saveForLater();
    if (m_state.FileLoaded)
        report(closeBook(m_state, *this));
    finishWrites();
}

void ReaderWindow::saveForLater()
{
    saveState();
    // The session may end the program as soon as this returns.
    finishWrites();
}

void ReaderWindow::saveState()
{
    report(saveSettings(m_state, m_panel));

    WindowPlacement placement;
    // Minimized comes first: a window minimized from full screen is still frameless.
    if (windowState() & Qt::WindowMinimized) {
        placement.mode = WindowMode::Minimized;
    } else if (isFrameless()) {
        placement.mode = WindowMode::FullScreen;
    } else if (windowState() & Qt::WindowMaximized) {
        placement.mode = WindowMode::Maximized;
    } else {
        placement = normalPlacement();
    }
    report(saveWindowPlacement(m_state.Settings, placement, PlacementParts::ModeAndNormalGeometry));
    if (m_state.FileLoaded)
        report(storeReadingPosition(m_state, m_state.PageLine, m_state.PageChar));
}

} // namespace wenlark
