// U through the real window: the book read again in the next encoding, the
// page repainted at the same place in the file, the note, and the stored choice.
#include <QApplication>

#include "ChineseText.h"
#include "app/PageNote.h"
#include "app/WindowOnFolder.h"
#include "base/BookEncoding.h"
#include "base/Utf.h"
#include "document/BookText.h"
#include "document/TextOffsets.h"

namespace wenlark {
namespace {

class EncodingKeyTest : public test::WindowOnFolder {
protected:
    std::string storedEncoding() const
    {
        return toUtf8(IniFile(fromUtf8((folder.root() / "Wenlark.ini").string()))
                          .readString(u"book.txt", u"Encoding", u"(none)"));
    }
};

TEST_F(EncodingKeyTest, UReadsTheBookInTheNextEncodingAtTheSamePlace)
{
    // A Big5 book that GBK reads too: automatic takes it for Big5-HKSCS.
    const std::string bytes = test::encodeIn("Big5", test::novelText(test::kTraditional, 40000));
    test::writeBytes(folder.root() / "book.txt", bytes);
    open("book.txt");
    ASSERT_TRUE(state().FileLoaded);
    ASSERT_EQ(state().Encoding, TextEncoding::Big5Hkscs);
    press(Qt::Key_Space);
    press(Qt::Key_Space);
    const int pageLine = state().PageLine;
    const int pageChar = state().PageChar;
    ASSERT_GT(pageLine, 0);
    const std::size_t offset =
        byteOffsetOf(bytes, state().Encoding, {state().PageLine, std::max(state().PageChar, 1) - 1});

    press(Qt::Key_U);
    EXPECT_EQ(state().Encoding, TextEncoding::Cp936);
    EXPECT_EQ(state().Lines, decodeBookBytes(bytes, TextEncoding::Cp936).lines);
    EXPECT_EQ(storedEncoding(), "CP936");
    // Both read Big5's pairs as pairs: the same line and character, and the page is painted from there.
    EXPECT_EQ(state().PageLine, pageLine);
    EXPECT_EQ(state().PageChar, pageChar);
    EXPECT_EQ(byteOffsetOf(bytes, state().Encoding, {state().PageLine, std::max(state().PageChar, 1) - 1}), offset);
    EXPECT_GT(state().DrawLine, pageLine);
    EXPECT_EQ(storedInteger("book.txt", "Labels0"), pageLine);
    auto* note = control<PageNote>("EncodingNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QStringLiteral("编码：CP936（U 换下一种）"));
    EXPECT_GT(note->y(), window->height() / 2); // at the bottom of the page

    for (const char* name : {"GB18030", "Big5-HKSCS", "UTF-8", "UTF-16LE", "UTF-16BE"}) {
        press(Qt::Key_U);
        EXPECT_EQ(storedEncoding(), name);
        EXPECT_EQ(note->text(), QStringLiteral("编码：%1（U 换下一种）").arg(QLatin1String(name)));
    }
    press(Qt::Key_U);
    EXPECT_EQ(storedEncoding(), "(none)");
    EXPECT_EQ(state().Encoding, TextEncoding::Big5Hkscs);
    EXPECT_EQ(note->text(), QStringLiteral("编码：自动 Big5-HKSCS（U 换下一种）"));
    EXPECT_EQ(state().PageLine, pageLine);
    EXPECT_EQ(state().PageChar, pageChar);

    // The note goes after two seconds.
    EXPECT_TRUE(QTest::qWaitFor([note] { return !note->isVisible(); }, 3000));
}

TEST_F(EncodingKeyTest, TheChoiceWinsAtTheNextStartAndUDoesNothingWithThePanelShownOrWithoutABook)
{
    test::writeBytes(folder.root() / "book.txt", test::numberedBook(200));
    open("book.txt");
    press(Qt::Key_U);
    press(Qt::Key_U); // GB18030
    ASSERT_EQ(storedEncoding(), "GB18030");
    window->shutDown();
    window.reset();

    open("book.txt");
    EXPECT_EQ(state().Encoding, TextEncoding::Gb18030);
    EXPECT_EQ(state().EncodingChoice, TextEncoding::Gb18030);

    press(Qt::Key_S);
    ASSERT_TRUE(window->panelShown());
    press(Qt::Key_U);
    EXPECT_EQ(storedEncoding(), "GB18030");
    press(Qt::Key_S);
    ASSERT_FALSE(window->panelShown());

    press(Qt::Key_Escape); // closes the book in a window
    ASSERT_FALSE(state().FileLoaded);
    press(Qt::Key_U);
    EXPECT_EQ(storedEncoding(), "GB18030");
    EXPECT_EQ(window->findChild<PageNote*>(QStringLiteral("EncodingNote")), nullptr);
}

} // namespace
} // namespace wenlark
