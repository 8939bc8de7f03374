#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <filesystem>
#include <iostream>

#include "app/FontMapping.h"
#include "app/InstanceChannel.h"
#include "app/QtConversions.h"
#include "app/ReaderWindow.h"
#include "app/ShutdownSignals.h"
#include "base/Utf.h"
#include "document/SearchCommand.h"
#include "settings/ProgramFolder.h"
#include "style/PictureRestore.h"

int main(int argc, char* argv[])
{
    if (const std::optional<int> searched = wenlark::runSearchCommand(argc, argv, std::cout, std::cerr))
        return *searched;
    wenlark::enableSubpixelText();
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.wenlark.Wenlark"));
    wenlark::installFontSubstitutions();
    // The argument's bytes as they are: a name that is not UTF-8 must still open.
    QString book;
    if (argc > 1 && argv[1][0] != '\0') {
        std::error_code error;
        const std::filesystem::path given(argv[1]);
        const std::filesystem::path absolute = std::filesystem::absolute(given, error);
        book = wenlark::toQt(wenlark::fromPath((error ? given : absolute).lexically_normal()));
    }

    const wenlark::ProgramFolder folder =
        wenlark::locateProgramFolder(wenlark::toU16(QApplication::applicationDirPath()), u"" WENLARK_DATA_FROM_BIN,
                                     wenlark::DataHomeEnvironment::ofProcess());
    if (folder.kind == wenlark::ProgramFolderKind::UserData) {
        // What cannot be made or mended here, the picture checks of the start-up report.
        for (const wenlark::Status& prepared :
             {wenlark::createUserFolder(folder), wenlark::restoreMissingStylePictures(folder.path, folder.source)}) {
            if (!prepared.ok())
                qWarning("%s", qUtf8Printable(wenlark::toQt(prepared.message())));
        }
    }
    const QString programFolder = wenlark::toQt(folder.path);
    wenlark::InstanceChannel channel(programFolder);
    if (channel.handToRunningWindow(book))
        return 0;

    wenlark::ReaderWindow window(programFolder);
    // A signal closes the window as the user would, and any box open at the
    // time first (the start-up's own included); a quit from elsewhere runs the
    // same shutdown, once; the session manager's request saves without closing.
    wenlark::ShutdownSignals shutdownSignals;
    bool endRequested = false;
    QObject::connect(&shutdownSignals, &wenlark::ShutdownSignals::received, &window, [&window, &endRequested] {
        endRequested = true;
        window.reportUnattended();
        wenlark::closeOpenDialogs();
        if (window.isVisible())
            window.close();
    });
    if (const wenlark::Status started = window.startUp(); !started.ok()) {
        // The program cannot run without its pictures; nothing but the start count is saved.
        QMessageBox::information(nullptr, wenlark::toQt(wenlark::TitleWithoutBook), wenlark::toQt(started.message()));
        return 0;
    }
    if (!endRequested)
        window.showWithBook(book);
    if (endRequested) {
        window.shutDown();
        return 0;
    }
    // Two starts at once may both find nobody listening; the second then reads on its own.
    channel.listen();
    QObject::connect(&channel, &wenlark::InstanceChannel::bookHandedOver, &window,
                     &wenlark::ReaderWindow::openHandedBook);

    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window] { window.saveForLater(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, [&window] { window.shutDown(); });
    return app.exec();
}
