#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <span>
#include <string_view>
#include <thread>

#include "app/ChapterCommand.h"
#include "app/FontMapping.h"
#include "app/InstanceChannel.h"
#include "app/QtConversions.h"
#include "app/ReaderWindow.h"
#include "app/ShutdownSignals.h"
#include "app/StartUpWork.h"
#include "base/Utf.h"
#include "document/EncodingReport.h"
#include "document/SearchCommand.h"
#include "settings/ProgramFolder.h"
#include "style/PictureRestore.h"

namespace {

// A start that finds the folder taken waits this long for its window to
// listen: the window listens once it shows its book, which may be a large one.
constexpr std::chrono::seconds kWaitForWindow{60};

wenlark::ProgramFolder programFolderOfThisExecutable()
{
    return wenlark::locateProgramFolder(wenlark::runningExecutableFolder().value_or(
                                            wenlark::toU16(QCoreApplication::applicationDirPath())),
                                        u"" WENLARK_DATA_FROM_BIN, wenlark::DataHomeEnvironment::ofProcess());
}

// The book named on the command line, as an absolute path; empty without one.
// The argument's bytes as they are: a name that is not UTF-8 must still open.
std::u16string bookArgument(int argc, char* argv[])
{
    if (argc < 2 || argv[1][0] == '\0')
        return {};
    std::error_code error;
    const std::filesystem::path given(argv[1]);
    const std::filesystem::path absolute = std::filesystem::absolute(given, error);
    return wenlark::fromPath((error ? given : absolute).lexically_normal());
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && std::string_view(argv[1]) == wenlark::ChaptersOption) {
        // No window and no display: the list goes to standard output.
        QCoreApplication core(argc, argv);
        return wenlark::printChapterList(argc > 2 ? argv[2] : nullptr, programFolderOfThisExecutable().path, stdout,
                                         stderr);
    }
    // A report on the command line: no window, no settings.
    if (argc > 1 && std::strcmp(argv[1], "--encoding") == 0)
        return wenlark::reportEncodings(std::span<const char* const>(argv + 2, static_cast<std::size_t>(argc - 2)),
                                        std::cout, std::cerr);
    if (const std::optional<int> searched = wenlark::runSearchCommand(argc, argv, std::cout, std::cerr))
        return *searched;
    // The program folder is found before Qt starts, so that what needs no
    // window is under way while Qt connects to the display.
    const std::optional<std::u16string> executableFolder = wenlark::runningExecutableFolder();
    std::optional<wenlark::ProgramFolder> foundEarly;
    if (executableFolder)
        foundEarly = wenlark::locateProgramFolder(*executableFolder, u"" WENLARK_DATA_FROM_BIN,
                                                  wenlark::DataHomeEnvironment::ofProcess());
    // Qt takes its own options out of the arguments when it starts: the book
    // read ahead is the first argument as it is now, and is used only if it
    // is still the book then.
    wenlark::StartUpWork ahead(foundEarly ? foundEarly->path : std::u16string(), bookArgument(argc, argv));

    QApplication app(argc, argv);
    ahead.waitForFontConfiguration();
    // Qt's font database is filled from fontconfig on another thread while the
    // window is built and shown; the first page's fonts wait only for what is left.
    std::jthread fontDatabaseWarmUp([] { QFontDatabase::families(); });
    QGuiApplication::setDesktopFileName(QStringLiteral("org.wenlark.Wenlark"));
    wenlark::installFontSubstitutions();
    const QString book = wenlark::toQt(bookArgument(argc, argv));

    const wenlark::ProgramFolder folder = foundEarly ? *foundEarly : programFolderOfThisExecutable();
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
    switch (channel.settle(book, kWaitForWindow)) {
    case wenlark::InstanceChannel::Start::Serve: break;
    case wenlark::InstanceChannel::Start::HandedOver: return 0;
    case wenlark::InstanceChannel::Start::NoWindow:
        qWarning("Another start of %s holds the folder but took no book", qUtf8Printable(programFolder));
        return 1;
    }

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
    if (const wenlark::Status started = window.startUp(&ahead); !started.ok()) {
        // The program cannot run without its pictures; nothing but the start count is saved.
        QMessageBox::information(nullptr, wenlark::toQt(wenlark::TitleWithoutBook), wenlark::toQt(started.message()));
        return 0;
    }
    if (!endRequested)
        window.showWithBook(book, &ahead);
    if (endRequested) {
        window.shutDown();
        return 0;
    }
    QObject::connect(&channel, &wenlark::InstanceChannel::bookHandedOver, &window,
                     &wenlark::ReaderWindow::openHandedBook);
    channel.listen();
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &channel, &wenlark::InstanceChannel::stopListening);

    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window] { window.saveForLater(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, [&window, &channel] {
        channel.stopListening();
        window.shutDown();
    });
    return app.exec();
}
