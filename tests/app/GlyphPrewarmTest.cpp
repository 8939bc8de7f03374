/*
 * Checks that once a page has been shown, GlyphPrewarm measures, in idle time, the characters of
 * the line that follows the page, and that the widths it records match the ones a fresh measurer
 * computes. ShownPage builds a DisplayList over a QtTextMeasurer and draws the four glyphs of the
 * first line. The tests then call pageShown and poll the measurer. The polling is needed because
 * the measuring does not happen inside that call.
 */
#include "app/GlyphPrewarm.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/DisplayList.h"

namespace wenlark {
namespace {

// A single stroke with no offset, as an ordinary glyph is drawn.
const GlyphStrokes kPlain = {{0, 0, Rgb{20, 20, 20}, RenderQuality::Antialiased}};

// A page that showed its first line; the second line is what follows it.
struct ShownPage {
    QtTextMeasurer measurer;
    DisplayList page{measurer};
    GlyphCache glyphs;
    // Members are initialised in declaration order, so page and prewarm can take references to the
    // measurer and glyphs declared above them.
    GlyphPrewarm prewarm{glyphs, measurer};
    ReadingState state;
    int fontId = 0;

    explicit ShownPage(std::u16string ahead)
    {
        page.setFont(TextFont{u"楷体", 28, FontStyle::Regular});
        // Taken right after setFont, so measured() is asked about the page's own font.
        fontId = measurer.currentFontId();
        state.Lines = {u"天地玄黄", std::move(ahead)};
        state.FileLoaded = true;
        state.DrawLine = 1;
        state.DrawChar = 1;
        for (int i = 0; i < 4; ++i)
            page.drawGlyph(10 + 30 * i, 10, state.Lines[0][static_cast<size_t>(i)], kPlain);
    }
};

TEST(GlyphPrewarm, AnIdleProgramMeasuresTheCharactersThatFollowThePage)
{
    // Spaces are measured as well: rows ask for their width as for any other.
    const std::u16string ahead = u"宇宙洪荒　日月 盈昃";
    ShownPage shown(ahead);
    for (char16_t character : ahead)
        ASSERT_FALSE(shown.measurer.measured(shown.fontId, character));

    shown.prewarm.pageShown(shown.state, shown.page, 1.0);
    // The last character ahead is polled as the sign that the pass has finished. The earlier
    // assertions showed that none of these characters had been measured before pageShown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.measurer.measured(shown.fontId, u'昃'); }, 5000));
    for (char16_t character : ahead)
        EXPECT_TRUE(shown.measurer.measured(shown.fontId, character)) << static_cast<int>(character);
    // Only the page's own font is measured.
    shown.page.setFont(TextFont{u"宋体", 20, FontStyle::Regular});
    // Measurements are kept per font id, so a newly set font starts with nothing measured.
    EXPECT_FALSE(shown.measurer.measured(shown.measurer.currentFontId(), u'宇'));
}

TEST(GlyphPrewarm, AdvancesMeasuredAheadAreTheOnesARowMeasures)
{
    // Latin letters of different widths and full-width punctuation, so a width taken from the
    // wrong font or character would differ.
    const std::u16string ahead = u"Wide and narrow: iiiiWWWW，。";
    ShownPage shown(ahead);
    shown.prewarm.pageShown(shown.state, shown.page, 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.measurer.measured(shown.fontId, u'。'); }, 5000));

    QtTextMeasurer fresh;
    fresh.setFont(TextFont{u"楷体", 28, FontStyle::Regular});
    // characterWidth reads the measurer's current font, so the page is set back to the same font
    // the fresh measurer uses.
    shown.page.setFont(TextFont{u"楷体", 28, FontStyle::Regular});
    for (char16_t character : ahead)
        EXPECT_EQ(shown.measurer.characterWidth(character), fresh.characterWidth(character))
            << static_cast<int>(character);
}

} // namespace
} // namespace wenlark
