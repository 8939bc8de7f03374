#pragma once

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "app/ReaderWindow.h"
#include "style/JpegFixtures.h"

namespace wenlark::test {

// A real reading window on a program folder of its own, on the offscreen
// platform. `open` starts it as the program does, with a book or without.
class WindowOnFolder : public ::testing::Test {
protected:
    ~WindowOnFolder() override
    {
        if (window)
            window->shutDown();
    }

    // In a normal window of 800 x 600 unless the settings file says otherwise.
    void open(const std::string& book = {})
    {
        if (!std::filesystem::exists(folder.root() / "Wenlark.ini"))
            writeBytes(folder.root() / "Wenlark.ini", "[Wind]\r\nS=3\r\nX=100\r\nY=50\r\nW=800\r\nH=600\r\n");
        window = std::make_unique<ReaderWindow>(QString::fromStdString(folder.root().string() + "/"));
        window->reportUnattended();
        ASSERT_TRUE(window->startUp().ok());
        window->showWithBook(book.empty() ? QString() : QString::fromStdString((folder.root() / book).string()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // A key as the user types it: to the window, where the application's key filter sees it first.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }

    template <typename Widget = QWidget>
    Widget* control(const char* name)
    {
        auto* found = window->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    const ReadingState& state() const { return window->readingState(); }
    int storedInteger(const char* section, const char* key) const
    {
        return IniFile(fromUtf8((folder.root() / "Wenlark.ini").string()))
            .readInteger(fromUtf8(section), fromUtf8(key), -999);
    }

    ProgramFolder folder;
    std::unique_ptr<ReaderWindow> window;
};

// A book of `count` numbered lines, each a little over a row long.
inline std::string numberedBook(int count)
{
    std::string text;
    for (int line = 1; line <= count; ++line)
        text += "第" + std::to_string(line) + "行：天下大势，分久必合，合久必分。\r\n";
    return text;
}

} // namespace wenlark::test
