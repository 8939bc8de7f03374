// Drags and drops on the real window, as the desktop hands them over.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "app/ReaderWindow.h"
#include "base/Utf.h"
#include "style/JpegFixtures.h"

namespace wenlark {
namespace {

namespace fs = std::filesystem;

QUrl fileUrl(const fs::path& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

// A window reading `guide.txt`, in a program folder of its own.
class WindowDropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::writeBytes(folder.root() / "guide.txt", "第一章\r\n天下大势，分久必合，合久必分。\r\n");
        test::writeBytes(folder.root() / "Wenlark.ini", "[Wind]\r\nS=3\r\nX=0\r\nY=0\r\nW=800\r\nH=600\r\n");
        fs::create_directory(elsewhere());
        window = std::make_unique<ReaderWindow>(QString::fromStdString(folder.root().string() + "/"));
        ASSERT_TRUE(window->startUp().ok());
        window->showWithBook(QString::fromStdString((folder.root() / "guide.txt").string()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->readingState().FileLoaded);
    }
    void TearDown() override
    {
        if (window)
            window->shutDown();
    }

    fs::path elsewhere() const { return folder.root() / "elsewhere"; }

    bool dragIsAccepted(const QMimeData& data)
    {
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        return enter.isAccepted();
    }

    // Qt hands a drop only to the widget that accepted the drag's entry.
    void drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        ASSERT_TRUE(dragIsAccepted(data));
        QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &dropped);
    }

    test::ProgramFolder folder;
    std::unique_ptr<ReaderWindow> window;
};

TEST_F(WindowDropTest, TheDragIsAcceptedOnlyWhenItCarriesABookToImport)
{
    test::writeBytes(elsewhere() / "book.txt", "正文\r\n");
    test::writeBytes(elsewhere() / "LOUD.TXT", "正文\r\n");
    test::writeBytes(elsewhere() / "notes.text", "正文\r\n");
    test::writeBytes(elsewhere() / "tiny.txt", "ab");
    test::writeBytes(elsewhere() / "picture.jpg", "jpeg");
    fs::create_directory(elsewhere() / "folder.txt");
    // clang-format off
    struct Row {
        const char* what;
        QList<QUrl> urls;
        bool accepted;
    } rows[] = {
        {"a .txt book",                {fileUrl(elsewhere() / "book.txt")},                          true},
        {".TXT in capitals",           {fileUrl(elsewhere() / "LOUD.TXT")},                          true},
        // Every one of these would be ignored by the drop: the pointer says so before it.
        {"another extension",          {fileUrl(elsewhere() / "notes.text")},                        false},
        {"a folder named .txt",        {fileUrl(elsewhere() / "folder.txt")},                        false},
        {"under three bytes",          {fileUrl(elsewhere() / "tiny.txt")},                          false},
        {"no such file",               {fileUrl(elsewhere() / "gone.txt")},                          false},
        {"only the first file counts", {fileUrl(elsewhere() / "picture.jpg"), fileUrl(elsewhere() / "book.txt")}, false},
        {"no local file",              {QUrl(QStringLiteral("https://example.org/book.txt"))},       false},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QMimeData data;
        data.setUrls(row.urls);
        EXPECT_EQ(dragIsAccepted(data), row.accepted);
    }
    QMimeData text;
    text.setText(QStringLiteral("book.txt"));
    EXPECT_FALSE(dragIsAccepted(text));
}

TEST_F(WindowDropTest, ADroppedHardWrappedBookOpensAtTheSameCharacterWithTheCopysTicks)
{
    // A title, then six chapters of 30 lines of 30 characters, every character different.
    std::u16string text = u"书名";
    char16_t next = 0x4E00;
    for (int chapter = 1; chapter <= 6; ++chapter) {
        text += u"\r\n\r\n第一章\r\n\r\n";
        for (int line = 1; line <= 30; ++line) {
            for (int i = 0; i < 30; ++i)
                text += i == 29 && line % 5 == 0 ? u'。' : next++;
            text += u"\r\n";
        }
    }
    test::writeBytes(elsewhere() / "wrapped.txt", toUtf8(text));
    // Read before up to line 150 of the text as it is, character 9: a body line of the fifth chapter.
    const size_t lineStart = [&] {
        size_t at = 0;
        for (int line = 0; line < 150; ++line)
            at = text.find(u"\r\n", at) + 2;
        return at;
    }();
    const char16_t carried = text[lineStart + 8];
    // The window's own writes of the opening book must be in the file first:
    // one still in flight would replace the file written here.
    window->readingState().Settings.flush();
    test::writeBytes(
        folder.root() / "Wenlark.ini",
        "[Wind]\r\nS=3\r\nX=0\r\nY=0\r\nW=800\r\nH=600\r\n[wrapped.txt]\r\nLabels0=150\r\nSubLabels0=9\r\n");

    drop({fileUrl(elsewhere() / "wrapped.txt")});

    const ReadingState& state = window->readingState();
    ASSERT_EQ(state.BookName, u"wrapped.txt");
    ASSERT_LT(state.LineCount, 100); // joined: 206 lines became paragraphs
    ASSERT_LT(state.PageLine, state.LineCount);
    ASSERT_GE(state.PageChar, 1);
    EXPECT_EQ(state.Lines[static_cast<size_t>(state.PageLine)][static_cast<size_t>(state.PageChar - 1)], carried);
    // The page shows that paragraph from that character on.
    EXPECT_GT(std::pair(state.DrawLine, state.DrawChar), std::pair(state.PageLine, state.PageChar));
    // The ticks are found in the copy: each at the two blank lines before a heading.
    ASSERT_GE(state.SubLabels.size(), 3u);
    for (const int tick : state.SubLabels) {
        ASSERT_LT(tick, state.LineCount);
        EXPECT_TRUE(state.Lines[static_cast<size_t>(tick)].empty());
        EXPECT_TRUE(state.Lines[static_cast<size_t>(tick) + 2].ends_with(u"第一章")); // indented by the reflow
    }
}

TEST_F(WindowDropTest, AFailedDropIsReportedAfterTheDropAndChangesNothing)
{
    // A read-only book of the same name lies where the copy would go.
    test::writeBytes(elsewhere() / "small.txt", "dropped\r\n");
    test::writeBytes(folder.root() / "small.txt", "read-only\r\n");
    fs::permissions(folder.root() / "small.txt", fs::perms::owner_read);
    const ReadingState& state = window->readingState();
    const QString title = window->windowTitle();
    const std::u16string path = state.FilePath;
    const int line = state.PageLine;

    bool inDrop = false;
    bool boxInDrop = false;
    QString boxText;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxInDrop = boxInDrop || inDrop;
            boxText = box->text();
            box->reject();
        }
    });
    watch.start(5);
    inDrop = true;
    drop({fileUrl(elsewhere() / "small.txt")});
    inDrop = false;
    for (int i = 0; i < 100 && boxText.isEmpty(); ++i)
        QTest::qWait(10);

    EXPECT_FALSE(boxInDrop);
    EXPECT_EQ(boxText, QString::fromStdString("Cannot create file \"" + (folder.root() / "small.txt").string() +
                                              "\". Permission denied"));
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(state.FilePath, path);
    EXPECT_EQ(state.BookName, u"guide.txt");
    EXPECT_EQ(state.PageLine, line);
    EXPECT_EQ(IniFile(folder.appDir() + u"Wenlark.ini").readString(u"Save", u"LastFile", u""), u"guide.txt");
}

} // namespace
} // namespace wenlark
