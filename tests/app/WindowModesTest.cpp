// Full screen and back in a real window, the way X11 and Wayland each make it.
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "app/ReaderWindow.h"
#include "style/JpegFixtures.h"

namespace wenlark {
namespace {

// Builds a new IniFile on the folder's settings file at each call, so it reads whatever placement
// has been written by that moment rather than a copy taken earlier.
WindowPlacement storedPlacement(const test::ProgramFolder& folder)
{
    return loadWindowPlacement(IniFile(fromUtf8((folder.root() / "Wenlark.ini").string())));
}

// Each case starts a normal window from stored X, Y, W and H, goes full screen with F11 and back
// with Escape, then checks the flags, the window state and the position that the settings file
// ends up with.
TEST(WindowModes, FullScreenAndBackKeepTheFlagsAndWriteNoMadeUpPosition)
{
    struct Case {
        std::u16string_view platform;
        Qt::WindowStates fullScreenState; // the state while frameless
        // Whether the X and Y saved after leaving full screen stay the 321 and 45 from the file,
        // or become the window's actual frame top-left.
        bool keepsStoredPosition;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {u"xcb", Qt::WindowNoState, false, "X11: a frameless window given the screen's rectangle"},
        {u"wayland", Qt::WindowFullScreen, true, "Wayland: the compositor's full screen, the stored X and Y kept"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Tags every failure in this pass with the case's description, since both cases run the
        // same checks.
        SCOPED_TRACE(c.catches);
        test::ProgramFolder folder;
        test::writeBytes(folder.root() / "guide.txt", "第一章\r\n天下大势，分久必合，合久必分。\r\n");
        test::writeBytes(folder.root() / "Wenlark.ini", "[Wind]\r\nS=3\r\nX=321\r\nY=45\r\nW=800\r\nH=600\r\n");
        ReaderWindow window(QString::fromStdString(folder.root().string() + "/"));
        // Picks the full-screen behaviour for this case's platform name before the window is
        // started and shown.
        window.useWindowSystem(windowSystemFor(c.platform));
        window.reportUnattended();
        ASSERT_TRUE(window.startUp().ok());
        window.showWithBook(QString::fromStdString((folder.root() / "guide.txt").string()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(window.readingState().FileLoaded);

        // Both platforms must end frameless and covering the screen's geometry; only windowState()
        // tells them apart.
        QTest::keyClick(window.windowHandle(), Qt::Key_F11);
        EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(window.readingState().FullScreen);
        EXPECT_EQ(window.windowState(), c.fullScreenState);
        EXPECT_EQ(window.geometry(), window.screen()->geometry());
        // Entering full screen alone is checked through the stored mode after an explicit save.
        window.saveForLater();
        EXPECT_EQ(storedPlacement(folder).mode, WindowMode::FullScreen);

        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        EXPECT_FALSE(window.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_FALSE(window.readingState().FullScreen);
        EXPECT_EQ(window.windowState(), Qt::WindowNoState);

        // A resize in the normal state records the window's place and size.
        window.resize(790, 590);
        // Gives the resize time to be handled before the placement is saved.
        QTest::qWait(10);
        window.saveForLater();
        const WindowPlacement stored = storedPlacement(folder);
        EXPECT_EQ(stored.mode, WindowMode::Normal);
        // For xcb the expected point is read back from the live frame, not fixed, because the
        // window system decides it.
        const QPoint expected = c.keepsStoredPosition ? QPoint(321, 45) : window.frameGeometry().topLeft();
        EXPECT_EQ(QPoint(stored.x, stored.y), expected);
        // Shuts the window down while this round's folder still exists, before the next case
        // builds its own.
        window.shutDown();
    }
}


// A program folder with a book and a normal window at the given place, started.
class PlacedWindow {
public:
    // Starts the window as the first test does, but on the default window system. The settings
    // text is taken as given, so a test can start in any mode.
    explicit PlacedWindow(const char* wind)
    {
        test::writeBytes(folder.root() / "guide.txt", "第一章\r\n天下大势，分久必合，合久必分。\r\n");
        test::writeBytes(folder.root() / "Wenlark.ini", wind);
        window = std::make_unique<ReaderWindow>(QString::fromStdString(folder.root().string() + "/"));
        window->reportUnattended();
        EXPECT_TRUE(window->startUp().ok());
        window->showWithBook(QString::fromStdString((folder.root() / "guide.txt").string()));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    ~PlacedWindow() { window->shutDown(); }

    // Declared before window, so the window is destroyed first and the folder is still there when
    // it shuts down.
    test::ProgramFolder folder;
    std::unique_ptr<ReaderWindow> window;
};

TEST(WindowModes, AMovedWindowComesBackFromFullScreenWhereItWasMoved)
{
    // The offscreen screen is 800 x 800: room to move down.
    PlacedWindow placed("[Wind]\r\nS=3\r\nX=0\r\nY=20\r\nW=800\r\nH=600\r\n");
    ReaderWindow& window = *placed.window;
    // The stored X and Y come back as the frame's top-left corner, not the client area's.
    ASSERT_EQ(window.frameGeometry(), QRect(0, 20, 800, 600));
    window.move(0, 150);
    // Lets the move be handled before F11, so the moved place is the one that gets stored.
    QTest::qWait(10);
    QTest::keyClick(window.windowHandle(), Qt::Key_F11);
    ASSERT_TRUE(window.readingState().FullScreen);
    // Going full screen stored the place the window had.
    const WindowPlacement stored = storedPlacement(placed.folder);
    // No saveForLater call comes before this read, so entering full screen must itself have
    // written the place.
    EXPECT_EQ(QPoint(stored.x, stored.y), QPoint(0, 150));
    // F11 pressed again leaves full screen, and the window must return to the moved place, not the
    // one from the file.
    QTest::keyClick(window.windowHandle(), Qt::Key_F11);
    ASSERT_FALSE(window.readingState().FullScreen);
    EXPECT_EQ(window.frameGeometry(), QRect(0, 150, 800, 600));
}

TEST(WindowModes, AWindowMinimizedFromFullScreenIsStoredMinimized)
{
    PlacedWindow placed("[Wind]\r\nS=0\r\n");
    ReaderWindow& window = *placed.window;
    // This settings text starts the window frameless, so the A key below minimizes it from full
    // screen.
    ASSERT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    QTest::keyClick(window.windowHandle(), Qt::Key_A);
    ASSERT_TRUE(window.windowState() & Qt::WindowMinimized);
    window.saveForLater();
    EXPECT_EQ(storedPlacement(placed.folder).mode, WindowMode::Minimized);
}

} // namespace
} // namespace wenlark
