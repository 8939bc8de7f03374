// Start-up and shutdown of the reading window.
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "app/QtConversions.h"
#include "app/ReaderWindow.h"
#include "document/Book.h"
#include "document/CharacterSets.h"
#include "settings/BoxHandlers.h"
#include "settings/SettingsIo.h"
#include "settings/StyleKeys.h"
#include "style/BackgroundBrightness.h"
#include "style/BrightnessBox.h"
#include "style/StylePictures.h"
#include "style/StyleSwitch.h"

namespace wenlark {
namespace {

constexpr int kHintsOffAfterStarts = 33;

} // namespace

int ReaderWindow::localHour()
{
    return QTime::currentTime().hour();
}

Status ReaderWindow::startUp()
{
    m_state.PaintLocked = true;
    m_state.Utf8Bom = false;
    m_state.TextStyles = {FontStyle::Regular, FontStyle::Bold};

    const int runCount = m_state.Settings.readInteger(u"Regist", u"RunCount", 0);
    m_state.HintStep = runCount + 1 > kHintsOffAfterStarts ? 999 : -2;
    report(m_state.Settings.writeInteger(u"Regist", u"RunCount", runCount + 1));
    if (m_state.HintStep == 999) {
        // The hints are over: no tooltip on the page at all.
        setToolTip(QString());
        m_tooltipsOn = false;
    }

    m_state.FileLoaded = false;
    m_state.FullScreen = false;
    m_state.Brightness = 0;
    m_state.WindowTitle = std::u16string(TitleWithoutBook);
    setWindowTitle(toQt(m_state.WindowTitle));

    if (const PictureFolderCheck check = checkStylePictures(m_state.AppDir); check != PictureFolderCheck::Complete)
        return Status::failure(pictureFolderMessage(check, m_state.AppDir));
    for (const std::u16string& message : loadStylePictures(m_state))
        report(Status::failure(message));

    const auto showError = [this](const std::u16string& message) { report(Status::failure(message)); };
    installBrightnessBox(m_state, m_panel, *this, BrightnessBoxServices{localHour, showError});
    installLayoutBoxes(m_state, m_panel, *this, showError);
    loadSettings(m_state, m_panel);
    // The saved slot becomes current by the road of every later switch.
    m_state.RequestedStyle = m_state.StyleIndex;
    report(changeStyle(m_state, m_panel, *this, localHour()));

    setAcceptDrops(true);
    return Status::success();
}

void ReaderWindow::showWithBook(const QString& bookArgument)
{
    if (!bookArgument.isEmpty())
        m_state.FilePath = toU16(bookArgument);
    findMovedBook(m_state);
    if (isRegularFile(m_state.FilePath))
        report(openBook(m_state, *this));
    // FIXME: without a book the settings panel should open on the book list.

    const IniFile& ini = m_state.Settings;
    m_resizeHandling = false;
    const QRect outer(ini.readInteger(u"Wind", u"X", 128), ini.readInteger(u"Wind", u"Y", 64),
                      ini.readInteger(u"Wind", u"W", 800), ini.readInteger(u"Wind", u"H", 600));
    m_state.FullScreen = false;
    setWindowFlag(Qt::FramelessWindowHint, false);
    move(outer.topLeft());
    resize(outer.size());
    show();
    // The stored size is the outer one: take the frame off once it is known.
    const QSize frame = frameGeometry().size() - size();
    resize(outer.size() - frame);
    m_normalGeometry = QRect(outer.topLeft(), outer.size() - frame);

    switch (ini.readInteger(u"Wind", u"S", 0)) {
    case 0: {
        m_state.FullScreen = true;
        setWindowFlag(Qt::FramelessWindowHint, true);
        setGeometry((screen() ? screen() : QGuiApplication::primaryScreen())->geometry());
        show();
        break;
    }
    case 1:
        showMaximized();
        break;
    case 2:
        showMinimized();
        break;
    default:
        break;
    }
    m_resizeHandling = true;
    m_state.PaintLocked = false;
    m_pointerTimer.start();
    repaint();
}

void ReaderWindow::shutDown()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    report(saveSettings(m_state, m_panel));

    IniFile& ini = m_state.Settings;
    Status written = Status::success();
    if (isFrameless()) {
        written = ini.writeInteger(u"Wind", u"S", 0);
    } else if (windowState() & Qt::WindowMinimized) {
        written = ini.writeInteger(u"Wind", u"S", 2);
    } else if (windowState() & Qt::WindowMaximized) {
        written = ini.writeInteger(u"Wind", u"S", 1);
    } else {
        const QRect outer = frameGeometry();
        written = ini.writeInteger(u"Wind", u"S", 3);
        for (auto [key, value] : {std::pair{u"X", outer.x()}, {u"Y", outer.y()}, {u"W", outer.width()},
                                  {u"H", outer.height()}}) {
            if (written.ok())
                written = ini.writeInteger(u"Wind", key, value);
        }
    }
    report(written);
    if (m_state.FileLoaded)
        report(closeBook(m_state, *this));
}

} // namespace wenlark
