// The settings file written on its own thread, seen through the real window:
// a page turn is read back at once though the disk has not got it yet and
// reaches the disk on its own, and a write that fails there is reported.
#include <QApplication>
#include <QStringList>
#include <filesystem>

#include "app/WindowOnFolder.h"
#include "base/FileMessages.h"
#include "base/IniWriter.h"
#include "base/Utf.h"

namespace wenlark {
namespace {

QStringList g_warnings;

void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

class SettingsWriterTest : public test::WindowOnFolder {
protected:
    std::filesystem::path settingsFile() const { return folder.root() / "Wenlark.ini"; }
    std::u16string settingsPath() const { return fromUtf8(settingsFile().string()); }
    ini::BackgroundWriter::Hold holdWrites() const
    {
        return ini::BackgroundWriter::Hold(ini::BackgroundWriter::find(settingsPath()));
    }
};

TEST_F(SettingsWriterTest, APageTurnReadsBackAtOnceAndReachesTheDiskWithoutWaitingForIt)
{
    test::writeBytes(folder.root() / "book.txt", test::numberedBook(300));
    open("book.txt");
    ASSERT_NE(ini::BackgroundWriter::find(settingsPath()), nullptr) << "the window writes on a thread of its own";
    window->readingState().Settings.flush();
    const std::string before = test::readBytes(settingsFile());
    const int opened = storedInteger("book.txt", "Labels0");
    int turned = 0;
    {
        const auto holding = holdWrites();
        press(Qt::Key_PageDown);
        press(Qt::Key_PageDown);
        turned = storedInteger("book.txt", "Labels0");
        EXPECT_NE(turned, opened) << "a reader in the process does not see the turns";
        ASSERT_FALSE(state().Labels.empty());
        EXPECT_EQ(turned, state().Labels[0]);
        EXPECT_EQ(test::readBytes(settingsFile()), before) << "the turn waited for the disk";
    }
    // Once the writer may go on, the turn reaches the disk with no further call.
    const std::string line = "Labels0=" + std::to_string(turned) + "\r\n";
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::readBytes(settingsFile()).find(line) != std::string::npos; }, 3000))
        << test::readBytes(settingsFile());
}

TEST_F(SettingsWriterTest, AWriteThatFailsOnTheWritersThreadIsReported)
{
    test::writeBytes(folder.root() / "book.txt", test::numberedBook(300));
    open("book.txt");
    window->readingState().Settings.flush();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    g_warnings.clear();
    {
        const auto holding = holdWrites();
        press(Qt::Key_PageDown);
        // The file becomes a folder after the turn was handed over.
        std::filesystem::remove(settingsFile());
        std::filesystem::create_directory(settingsFile());
    }
    const QString expected = QString::fromStdU16String(unableToWriteMessage(settingsPath(), EISDIR));
    EXPECT_TRUE(QTest::qWaitFor([&] { return g_warnings.contains(expected); }, 3000))
        << g_warnings.join(u'\n').toStdString();
    qInstallMessageHandler(previous);
    std::filesystem::remove(settingsFile());
}

} // namespace
} // namespace wenlark
