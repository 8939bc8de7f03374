#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <array>
#include <functional>

#include "app/BackgroundCache.h"
#include "app/DisplayList.h"
#include "app/GlyphCache.h"
#include "app/GlyphPrewarm.h"
#include "app/InputMemory.h"
#include "app/QtTextMeasurer.h"
#include "app/StartTiming.h"
#include "app/TurnTiming.h"
#include "app/panel/PanelHost.h"
#include "document/BookWork.h"
#include "document/DocumentHost.h"
#include "document/ReadingState.h"
#include "input/KeyMap.h"
#include "input/WindowSystem.h"
#include "layout/PageGeometry.h"
#include "settings/PanelState.h"
#include "settings/WindowPlacement.h"
#include "settings/WriteFailureNotice.h"
#include "style/FontChoice.h"

class QWheelEvent;

namespace wenlark {

class ChapterListView;
class ChapterSource;
class KeySheet;
class PageNote;
class StartUpWork;
class PanelFrame;
class SearchBar;

// The reading window. It owns the reading state and the panel's live values,
// and each of its handlers hands the event to the module that owns the
// operation.
class ReaderWindow : public QWidget, private DocumentHost, private PanelHost {
    Q_OBJECT

public:
    explicit ReaderWindow(const QString& appDir);
    ~ReaderWindow() override;

    // Start-up before the window shows: the picture folder, the pictures, the
    // settings and the current style, taking what `ahead` prepared. A failure
    // carries the message to show before the program ends.
    Status startUp(StartUpWork* ahead = nullptr);
    // Opens the command-line or last book and restores the window's place and mode.
    void showWithBook(const QString& bookArgument, StartUpWork* ahead = nullptr);

    const ReadingState& readingState() const { return m_state; }
    WheelTarget wheelTarget() const { return m_panel.wheelTarget(); }
    bool panelShown() const;
    // Shows the settings panel when it is hidden, hides it when it is shown.
    void togglePanel();

    // Saves the settings, the window's place and the open book's position,
    // and closes the book; runs once, whichever of a close, a signal or the
    // quitting application comes first.
    // Returns when everything is in the settings file.
    void shutDown();
    // The same saving without closing anything: the session manager asks for
    // it before a logout that may still be cancelled.
    void saveForLater();
    // A later start's book: the open one is saved and closed, as choosing
    // from the list does, and the window comes to the front.
    void openHandedBook(const QString& path);
    // Errors go to the terminal only, for a shutdown nobody sits in front of.
    void reportUnattended() { m_unattended = true; }
    // Places the window as on another platform: tests take the Wayland road
    // on the offscreen platform.
    void useWindowSystem(const WindowSystem& system) { m_windowSystem = system; }
    // Where "打开其他文件…" gets its file: the desktop's file dialog, or a
    // test's choice. An empty address is a cancelled choice.
    using BookChooser = std::function<QUrl(QWidget* parent, const QUrl& folder)>;
    void useBookChooser(BookChooser chooser) { m_chooseBook = std::move(chooser); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // DocumentHost
    void showTitle(const std::u16string& title) override;
    void repaint() override;
    // The background picture widened at start-up is scaled for the first
    // page beside that page's pass.
    void prepareFirstBackground();
    void showBookmarkBar() override;
    Status saveAllSettings() override;
    void showBookList(const std::u16string& folder, std::u16string_view mask) override;
    void openBookChanged() override;
    // Starts the open book's background work, unless it has none to do.
    void startBookWork();
    // Takes what the book's background work found, unless the book has changed since.
    void takeBookWork(int round, const BookWorkResults& results);
    // Waits for the background work to make the open book's index whole, when
    // it stopped at the first page.
    void wholeBookIndex();

    bool filterApplicationInput(QObject* watched, QEvent* event);
    // Hands a wheel notch to the focused control alone; true: the original is done with.
    bool passWheelToFocus(const QWheelEvent& wheel);
    KeyContext keyContext() const;
    // Runs the commands in order; a failure is shown and stops the rest (false).
    bool runAll(const std::vector<Command>& commands);
    Status run(const Command& command);
    // Runs a paging operation that paints through the page record when it acts.
    void paintThrough(const std::function<Status()>& operation);

    void enterFullScreen();
    // Frameless and covering the screen, in the way the platform allows.
    void coverScreen();
    void leaveFullScreen();
    void handleResize();
    bool isFrameless() const;
    // The window manager adds its frame after the window is shown: once the
    // frame is known, the inside shrinks so that the outer size is the stored one.
    void fitPendingOuterSize();
    // The frame's size, once known, and the smallest inside that keeps the
    // outer size at least the smallest window.
    void followFrame();
    // Writes the normal place and remembers it for the return from full screen.
    void recordNormalPlacement();
    // A framed window, shown, neither maximized nor minimized.
    bool inNormalPlace() const;
    // A window in its normal place whose inside waits for its frame to be known.
    bool frameFitPending() const;
    // The rectangle to store for the normal state, on the window's screen.
    WindowPlacement normalPlacement() const;
    ScreenArea availableArea(const QPoint& at) const;

    // PanelHost
    PanelState& panelState() override { return m_panel; }
    void setWheelTarget(WheelTarget target) override { m_panel.setWheelTarget(target); }
    const std::u16string& programFolder() const override { return m_state.AppDir; }
    void openChosenBook(const std::u16string& path) override;
    void chooseBackgroundPicture(const std::u16string& path) override;
    void selectStyle(int slot) override;
    void chooseFont() override;
    void openOtherBook() override;

    // The panel's frame and side zones; the panel itself is built when first shown.
    void buildPanel();
    void showPanel();
    void hidePanel();
    // The side zones' tops and heights for the window's mode and size.
    void placeSideZonesVertically();
    // The panel takes the colours of a newly prepared background.
    void panelFollowsBackground();
    // The panel frames the current slot and shows its tile flag.
    void followStyleInPanel();

    // The line over an empty page, the full-screen note and the key sheet.
    void buildNotes();
    // Shown only with no book open and the panel hidden.
    void updateEmptyPageLine();
    // In full screen only, where there is no bar: a short note at the bottom.
    void noteInFullScreen(const std::u16string& note);
    void jumpTo(int line);
    void toggleBookmarkWithNote();
    // U: the book in the next encoding, repainted at the same place, and a note naming it.
    void switchEncodingWithNote();
    // "/" and F3: the search bar over the bottom of the page, and the last search's hits.
    void buildSearchBar();
    void openSearchBar();
    void stepSearchHit(int direction);
    // A sheet or box of ours has the keyboard: the key filter stands aside.
    bool ownWidgetHasKeyboard() const;

    // The chapter list (T), its rule row (R) and the heading mark of the page's first line (H).
    void buildChapterList();
    void buildChapterListView();
    // The open book's lines and stored choices go to the scan unless it holds them already.
    void prepareChapters();
    void showChapterList(bool withRuleRow);
    void showFoundChapters();
    // An open list shows the book that came in (a drop, a later start's book, the book list).
    void chapterListFollowsBook();
    // The heading of the open book's chapter that holds `line`, once the list is found.
    std::u16string chapterHeadingAt(int line) const;
    void toggleHeadingMark();
    void markChapterHeading(int line, bool heading);
    // The rule the scan uses from now on; stored only when `keep` says so.
    void chooseChapterRule(const std::u16string& rule, bool keep);
    void dropChapterRule();

    void hideRestingPointer();
    // Starts the pointer timer unless it runs already.
    void startPointerTimer();
    // The title bar's icon: its 256 px picture costs the start a few
    // milliseconds, so it is given once the first page is on the screen (or
    // at once when the window starts minimized, where the taskbar shows it).
    void giveProgramIcon();
    static int localHour();
    void removeLeftoverTemporaryFiles();
    WindowMetrics windowMetrics() const;
    void report(const Status& status);
    // Hands the settings, the window's place and the position to the settings file.
    void saveState();
    // Reports what failed on the settings file's writer thread.
    void reportWriteFailures();
    // Waits until the settings file holds every write, and reports what failed.
    void finishWrites();
    // The start count is written while the window is made; a failure of that
    // write is reported before any later message and before the window shows.
    void settleStartCount();

    StartTiming m_startTiming; // first: its clock runs from the window's first member on
    ReadingState m_state;
    PanelState m_panel;
    InputMemory m_input;
    QtTextMeasurer m_measurer;
    DisplayList m_page{m_measurer};
    GlyphCache m_glyphs;
    GlyphPrewarm m_prewarm{m_glyphs, m_measurer};
    BackgroundCache m_backgrounds;
    QTimer m_pointerTimer;           // hides the resting pointer
    QRect m_normalGeometry;          // the outer geometry of the last normal state
    QSize m_pendingOuterSize;        // the restored outer size while the frame is unknown
    QSize m_frameSize{0, 0};         // what the frame adds to the inside, when last seen
    QElapsedTimer m_restoreSettling; // since the window was last restored
    PanelFrame* m_panelFrame = nullptr;
    PageNote* m_emptyPageLine = nullptr;
    PageNote* m_fullScreenNote = nullptr;
    PageNote* m_encodingNote = nullptr; // made at the first U
    KeySheet* m_keySheet = nullptr;
    ChapterSource* m_chapters = nullptr;
    ChapterListView* m_chapterList = nullptr;
    SearchBar* m_searchBar = nullptr;
    BookChooser m_chooseBook;
    FontDialogMemory m_fontDialogMemory;
    std::array<Rgb, 3> m_panelColours{}; // the background, muted and text colours it shows
    bool m_panelColoured = false;
    bool m_tooltipsOn = true;
    bool m_resizeHandling = true;
    bool m_shutDown = false; // shutDown() has saved everything and closed the book
    bool m_reportingError = false;
    bool m_startCountInFlight = false;
    bool m_unattended = false;
    WindowSystem m_windowSystem;
    WriteFailureNotice m_writeFailures;
    TurnTiming m_turnTiming;
    int m_bookWorkRound = 0;
    // A book opened before the first page was on screen starts its work after that page: the
    // work reads the whole book and would take a core from the first paint.
    bool m_firstPageShown = false;
    bool m_iconGiven = false;
    bool m_bookWorkWaiting = false;
    BookWork m_bookWork; // last: stopped before anything it reports to goes
};

} // namespace wenlark
