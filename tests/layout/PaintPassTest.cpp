/*
 * Tests for the paint pass, which draws a page from the book onto a RecordingCanvas. The canvas
 * records every operation, font, stroke set and quality. paintPage draws the background, the
 * page-number line, the rows of glyphs and then the bookmark bar, and it stores the reading line.
 * drawPage only draws and reports the position that should be stored. The fixture's state, panel
 * and settings file persist across the cases of one test, so looped cases reset the canvas and set
 * every toggle they depend on. Whether Wenlark.ini exists in the temporary folder shows whether
 * anything was written.
 */
#include "layout/PaintPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "RecordingCanvas.h"
#include "TestSupport.h"
#include "layout/Paging.h"

namespace wenlark {
namespace {

using test::RecordingCanvas;
using Glyph = RecordingCanvas::Glyph;
using Text = RecordingCanvas::Text;

// Widens byte by byte, one char16_t per char, so only ASCII paths such as the temporary folder
// keep their meaning.
std::u16string widen(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// Consecutive code points from U+4E00 are all distinct and at or above U+2E80. Each is therefore
// 20 px wide on the recording canvas, and a glyph's position can be told from its character alone.
std::u16string ideographs(int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i)
        text.push_back(static_cast<char16_t>(u'\u4E00' + i));
    return text;
}

// A 1000 × 700 window, a book of short lines, the page-number line on, a
// margin of 50 and a row pitch of 30 (24 px glyph height, 25% line spacing).
// Full-width glyphs are 20 px wide, so "永" gives CharWidth 20.
class PaintPassTest : public ::testing::Test {
protected:
    PaintPassTest()
    {
        // The file is only created by a write, so its absence after a paint proves nothing was
        // stored.
        state.Settings = IniFile(widen(dir.folder() + "Wenlark.ini"));
        state.PaintLocked = false;
        state.FileLoaded = true;
        state.BookName = u"书.txt";
        state.FontName = u"楷体";
        state.FontSize = 24;
        state.LineSpacing = 25;
        state.StyleIndex = 1;
        // The width 7 tags style 1's picture, so the background test can recognise which bitmap
        // was stretched.
        state.StyleBitmaps[1].width = 7;
        // A grey of 100 is dark enough for a light shadow under dark text and light enough for a
        // black one under light text.
        state.BackColour = Rgb{100, 100, 100};
        state.Lines = {u"第一章", u"甲乙丙。", u"丁戊。"};
        state.LineCount = 3;
        panel.setText(PanelControl::LabeledEditFontSize, u"24");
        panel.setNumber(PanelControl::TrackBarSpace, 50);
        panel.setChecked(PanelControl::ChkPageNumbShow, true);
    }

    // Draws and stores in one call; its Status carries any failed settings write.
    Status paint() { return paintPage(state, panel, canvas, window); }

    // Reads back the reading line written under the book's section, with -1 meaning nothing was
    // stored.
    int storedReadingLine() const { return state.Settings.readInteger(state.BookName, u"Labels0", -1); }

    test::TempDir dir;
    ReadingState state;
    PanelState panel;
    RecordingCanvas canvas;
    // With windowTop 0 the client area begins at the window's top.
    WindowMetrics window{.clientWidth = 1000, .clientHeight = 700, .windowTop = 0};
};

TEST_F(PaintPassTest, LockedPaintDrawsNothingAndStoresNothing)
{
    // A locked paint must leave everything untouched: no operation, not even a font selection, no
    // cursor change and no file.
    state.PaintLocked = true;
    state.DrawLine = 5;
    ASSERT_TRUE(paint().ok());
    EXPECT_TRUE(canvas.operations().empty());
    EXPECT_TRUE(canvas.fontsSet.empty());
    EXPECT_EQ(state.DrawLine, 5);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Wenlark.ini"));
}

TEST_F(PaintPassTest, WithoutABookOnlyTheBackgroundIsDrawn)
{
    // PageChar 0 is given so the test can show that the draw cursor still comes back as DrawChar
    // 1.
    state.FileLoaded = false;
    state.PageLine = 2;
    state.PageChar = 0;
    ASSERT_TRUE(paint().ok());
    // Exactly one operation: the stretched background, with no number line or bar and no glyphs.
    ASSERT_EQ(canvas.operations().size(), 1u);
    const auto stretched = canvas.all<RecordingCanvas::Stretched>();
    ASSERT_EQ(stretched.size(), 1u);
    EXPECT_EQ(stretched[0].rect, (Rect{0, 0, 1000, 700})); // no band without a book
    EXPECT_EQ(stretched[0].picture->width, 7);
    EXPECT_EQ(state.DrawLine, 2);
    EXPECT_EQ(state.DrawChar, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Wenlark.ini"));
}

TEST_F(PaintPassTest, BackgroundLeavesTheBandClearOnlyWhenTheBarIsShown)
{
    struct Case {
        bool tiled;
        bool fullScreen;
        bool pageNumbShow;
        int top;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.tiled = false, .fullScreen = false, .pageNumbShow = true, .top = 18, .catches = "the band is left to the bar"},
        {.tiled = true, .fullScreen = false, .pageNumbShow = true, .top = 18, .catches = "tiled the same"},
        {.tiled = false, .fullScreen = true, .pageNumbShow = true, .top = 0, .catches = "full screen covers the band"},
        {.tiled = true, .fullScreen = false, .pageNumbShow = false, .top = 0, .catches = "no page numbers, no band"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A fresh canvas per case keeps operations from earlier cases out of the counts below.
        canvas = RecordingCanvas{};
        state.StyleTiled[1] = c.tiled ? 1 : 0;
        state.FullScreen = c.fullScreen;
        panel.setChecked(PanelControl::ChkPageNumbShow, c.pageNumbShow);
        ASSERT_TRUE(paint().ok());

        // The background starts at y 18 only when the bar band is shown: not full screen and page
        // numbers on. Otherwise it fills from the top.
        const Rect expected{0, c.top, 1000, 700};
        if (c.tiled) {
            const auto tiled = canvas.all<RecordingCanvas::Tiled>();
            ASSERT_EQ(tiled.size(), 1u) << c.catches;
            EXPECT_EQ(tiled[0].rect, expected) << c.catches;
            // The tiled background is outlined in BackColour, here 100 grey.
            EXPECT_EQ(tiled[0].outline, (Rgb{100, 100, 100})) << "outlined in the mean colour";
        } else {
            const auto stretched = canvas.all<RecordingCanvas::Stretched>();
            ASSERT_EQ(stretched.size(), 1u) << c.catches;
            EXPECT_EQ(stretched[0].rect, expected) << c.catches;
        }
        // The background goes under everything else.
        EXPECT_FALSE(std::holds_alternative<Glyph>(canvas.operations().front())) << c.catches;
        // Full screen shows neither the page-number line nor the bar.
        EXPECT_EQ(canvas.all<Text>().empty(), c.fullScreen || !c.pageNumbShow) << c.catches;
        // Line operations come from the bookmark bar, so they appear exactly when the page-number
        // line does.
        EXPECT_EQ(canvas.all<RecordingCanvas::Line>().empty(), c.fullScreen || !c.pageNumbShow) << c.catches;
    }
}

TEST_F(PaintPassTest, PageNumberLineTextPlaceAndColours)
{
    struct Case {
        std::u16string fontName = u"楷体";
        int sideSpacingItem = 0;
        int wordSpacing = 0;
        int backLevel = 100;
        Rgb textColour{};
        std::u16string text;
        int x;
        bool shadow;
        Rgb shadowColour{};
        const char* catches;
    };
    // 13 half-width signs of 10 px: w = 130; trunc(20 × 2.3) = 46; the top
    // margin is max(18 + 30, 50 + 18) = 68, so y = (68 - 18 - 24) div 2 + 18.
    // clang-format off
    const Case cases[] = {
        {.text = u"● 12 / 3456 ●", .x = 1000 - 50 - 46 - 130, .shadow = true, .shadowColour = {140, 140, 140},
         .catches = "dots with 楷体; a light shadow under dark text"},
        {.fontName = u"微软雅黑", .text = u"■ 12 / 3456 ■", .x = 774, .shadow = true, .shadowColour = {140, 140, 140},
         .catches = "squares when the face name holds 黑"},
        {.sideSpacingItem = 1, .wordSpacing = 20, .text = u"● 12 / 3456 ●", .x = (1000 + 630) / 2 - 46 - 130,
         .shadow = true, .shadowColour = {140, 140, 140},
         .catches = "the 25-character column placed with 1.3, not 1.28"},
        {.backLevel = 24, .text = u"● 12 / 3456 ●", .x = 774, .shadow = false,
         .catches = "a background of luma 24 gets no shadow"},
        {.backLevel = 25, .textColour = {200, 200, 200}, .text = u"● 12 / 3456 ●", .x = 774, .shadow = true,
         .shadowColour = {0, 0, 0}, .catches = "luma 25 does; light text gets a black one"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each case sets its font, spacing and colours, because state carries over from the case
        // before.
        canvas = RecordingCanvas{};
        state.FontName = c.fontName;
        state.WordSpacing = c.wordSpacing;
        state.BackColour = Rgb{c.backLevel, c.backLevel, c.backLevel};
        state.TextColour = c.textColour;
        // 3456 lines give the total in the text, and PageLine 11 is shown one-based as 12.
        state.Lines = TextLines(3456, u"甲。");
        state.PageLine = 11;
        // Item 1 of the side-space group selects the narrower 25-character column that the third
        // case measures from.
        panel.setNumber(PanelControl::RadioGroupSideSpace, c.sideSpacingItem);
        ASSERT_TRUE(paint().ok());

        const auto texts = canvas.all<Text>();
        ASSERT_EQ(texts.size(), c.shadow ? 2u : 1u) << c.catches;
        const Text& line = texts.back();
        EXPECT_EQ(line.text, c.text) << c.catches;
        // The number line uses a bold face at (24 + 18) / 3 = 14 points, whatever the book's face.
        EXPECT_EQ(canvas.fontAt(line.fontId), (TextFont{u"宋体", (24 + 18) / 3, FontStyle::Bold})) << c.catches;
        EXPECT_EQ(line.x, c.x) << c.catches;
        // y = (68 - 18 - 24) div 2 + 18 = 31. The shadow sits one pixel right and down.
        EXPECT_EQ(line.y, 31) << c.catches;
        // The line's colour is the channel-wise mean of text and background. Black text on 100
        // gives 50, and text of 200 on 25 gives 112.
        const Rgb halfway{(c.textColour.red + c.backLevel) / 2, (c.textColour.green + c.backLevel) / 2,
                          (c.textColour.blue + c.backLevel) / 2};
        EXPECT_EQ(line.colour, halfway) << c.catches;
        if (c.shadow) {
            EXPECT_EQ(texts[0].text, c.text) << c.catches;
            EXPECT_EQ(texts[0].x, c.x + 1) << c.catches;
            EXPECT_EQ(texts[0].y, 32) << c.catches;
            EXPECT_EQ(texts[0].colour, c.shadowColour) << c.catches;
        }
        // Drawing the number line stores PageLine 11 as the reading line.
        EXPECT_EQ(storedReadingLine(), 11) << c.catches;
    }
}

TEST_F(PaintPassTest, NoPageNumberLineStoresNoReadingLine)
{
    // Without the number line the rows are still drawn, but no settings file appears.
    panel.setChecked(PanelControl::ChkPageNumbShow, false);
    ASSERT_TRUE(paint().ok());
    EXPECT_TRUE(canvas.all<Text>().empty());
    EXPECT_FALSE(canvas.all<Glyph>().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Wenlark.ini"));
}

// Drawing alone never writes the settings file: it says which position the
// page-number line showed, and the one who paints stores it.
TEST_F(PaintPassTest, DrawingReportsThePositionToStoreAndWritesNothing)
{
    struct Case {
        bool locked;
        bool loaded;
        bool fullScreen;
        bool pageNumbShow;
        bool reported;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.locked = false, .loaded = true, .fullScreen = false, .pageNumbShow = true, .reported = true,
         .catches = "the page-number line is drawn: its position is to be stored"},
        {.locked = false, .loaded = true, .fullScreen = true, .pageNumbShow = true, .reported = false,
         .catches = "full screen has no page-number line"},
        {.locked = false, .loaded = true, .fullScreen = false, .pageNumbShow = false, .reported = false,
         .catches = "the line switched off"},
        {.locked = true, .loaded = true, .fullScreen = false, .pageNumbShow = true, .reported = false,
         .catches = "a locked paint decides nothing"},
        {.locked = false, .loaded = false, .fullScreen = false, .pageNumbShow = true, .reported = false,
         .catches = "no book, no position"},
    };
    // clang-format on
    for (const Case& c : cases) {
        canvas = RecordingCanvas{};
        state.PaintLocked = c.locked;
        state.FileLoaded = c.loaded;
        state.FullScreen = c.fullScreen;
        // PageLine 10 is beyond the three lines, so the reported line is clamped to index 2 while
        // the character 3 passes through.
        state.PageLine = 10; // held to the last line, 2
        state.PageChar = 3;
        panel.setChecked(PanelControl::ChkPageNumbShow, c.pageNumbShow);

        // drawPage is the drawing half only. positionToStore is set only when a number line was
        // actually drawn, and the caller does the writing.
        const DrawnPage drawn = drawPage(state, panel, canvas, window);

        ASSERT_EQ(drawn.positionToStore.has_value(), c.reported) << c.catches;
        if (c.reported) {
            EXPECT_EQ(drawn.positionToStore->line, 2) << c.catches;
            EXPECT_EQ(drawn.positionToStore->character, 3) << c.catches;
        }
        // No case may create the file, not even the one that reports a position.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "Wenlark.ini")) << c.catches;
    }
}

TEST_F(PaintPassTest, RefusedSettingsWriteIsReportedAfterThePageIsDrawn)
{
    // A settings path inside a folder that does not exist makes the store fail after the drawing
    // is done.
    state.Settings = IniFile(widen(dir.folder() + "missing/Wenlark.ini"));
    const Status status = paint();
    EXPECT_FALSE(status.ok());
    // The failure is carried in the message rather than dropped, and the caller still gets a drawn
    // page.
    EXPECT_NE(status.message().find(u"Unable to write"), std::u16string::npos);
    EXPECT_FALSE(canvas.all<Glyph>().empty());
    EXPECT_FALSE(canvas.all<RecordingCanvas::Line>().empty()); // the bar still comes last
}

TEST_F(PaintPassTest, PageLineIsClampedAndPositionsComeBack)
{
    state.PageLine = 10;
    state.PageChar = 2;
    ASSERT_TRUE(paint().ok());
    EXPECT_EQ(canvas.all<Text>().back().text, u"● 3 / 3 ●");
    // The stored and returned positions both use the clamped line, not the requested 10.
    EXPECT_EQ(storedReadingLine(), 2);
    EXPECT_EQ(state.PageLine, 2);
    EXPECT_EQ(state.PageChar, 2);
    // The page shows the end of the text: the cursor stops at the line count.
    EXPECT_EQ(state.DrawLine, 3);
    EXPECT_EQ(state.DrawChar, 1);
    ASSERT_EQ(canvas.all<Glyph>().size(), 2u);
    EXPECT_EQ(canvas.all<Glyph>().front().character, u'戊');
}

TEST_F(PaintPassTest, FontSizeBoxIsClampedForTheRowsAndTheNumberLine)
{
    struct Case {
        std::u16string box;
        int size;
    };
    // The box is clamped to 12..72 points, with 8 becoming 12 and 90 becoming 72. An empty box
    // leaves the 24 already held. The number line follows: 10, 30 and 14 points.
    for (const Case& c : {Case{u"8", 12}, Case{u"90", 72}, Case{u"", 24}}) {
        canvas = RecordingCanvas{};
        state.FontSize = 24;
        panel.setText(PanelControl::LabeledEditFontSize, c.box);
        ASSERT_TRUE(paint().ok());
        EXPECT_EQ(state.FontSize, c.size);
        const auto glyphs = canvas.all<Glyph>();
        ASSERT_FALSE(glyphs.empty());
        EXPECT_EQ(canvas.fontAt(glyphs.front().fontId), (TextFont{u"楷体", c.size, FontStyle::Regular}));
        EXPECT_EQ(canvas.fontAt(canvas.all<Text>().back().fontId).pointSize, (c.size + 18) / 3);
    }
}

// Engine 2 chooses quality from the FontSize held before the box is read. The first paint sees 30
// and antialiases, and the second sees the 12 stored by the first.
TEST_F(PaintPassTest, RenderQualityFollowsTheSizeOfThePaintBefore)
{
    panel.checkEngine(2);
    state.FontSize = 30;
    panel.setText(PanelControl::LabeledEditFontSize, u"12");

    ASSERT_TRUE(paint().ok());
    EXPECT_EQ(canvas.strokesAt(canvas.all<Glyph>().front().strokesId).back().quality, RenderQuality::Antialiased);

    canvas = RecordingCanvas{};
    ASSERT_TRUE(paint().ok());
    EXPECT_EQ(canvas.strokesAt(canvas.all<Glyph>().front().strokesId).back().quality, RenderQuality::NonAntialiased);
}

// Nothing sets the canvas font's quality between paints: the page-number
// line and the first character's shadow find it where the last character of
// the paint before left it.
TEST_F(PaintPassTest, FirstShadowKeepsTheQualityOfThePaintBefore)
{
    struct Case {
        bool pageNumberLine;
        int engineBefore; // 0: no paint before on this canvas
        RenderQuality firstShadow;
        const char* catches;
    };
    // clang-format off
    const Case cases[] = {
        {.pageNumberLine = true, .engineBefore = 1, .firstShadow = RenderQuality::NonAntialiased,
         .catches = "the page-number line between the paints does not reset the quality"},
        {.pageNumberLine = false, .engineBefore = 1, .firstShadow = RenderQuality::NonAntialiased,
         .catches = "without the line the last stroke before is the previous paint's"},
        {.pageNumberLine = true, .engineBefore = 2, .firstShadow = RenderQuality::Antialiased,
         .catches = "engine 2 at 24 points left antialiased"},
        {.pageNumberLine = true, .engineBefore = 0, .firstShadow = RenderQuality::Antialiased,
         .catches = "a canvas never drawn on has the window font's quality"},
        {.pageNumberLine = false, .engineBefore = 0, .firstShadow = RenderQuality::Antialiased,
         .catches = "the same without the page-number line"},
    };
    // clang-format on
    for (const Case& c : cases) {
        canvas = RecordingCanvas{};
        // Dark text on the 100 background guarantees a shadow, so each glyph gets two stroke sets.
        state.TextColour = Rgb{0, 0, 0}; // dark text on the middling background: a light shadow
        // A sentence, not a centred title: no blanks are drawn before its first character.
        state.Lines = {u"甲乙丙。", u"丁戊。"};
        panel.setChecked(PanelControl::ChkPageNumbShow, c.pageNumberLine);
        // The paint before uses another engine on the same canvas, and clear() removes its
        // operations but not the canvas font's quality.
        if (c.engineBefore != 0) {
            panel.checkEngine(c.engineBefore);
            ASSERT_TRUE(paint().ok()) << c.catches;
            canvas.clear();
        }
        // Engine 3 ends each character with ClearType strokes, which the following shadow
        // inherits.
        panel.checkEngine(3);
        ASSERT_TRUE(paint().ok()) << c.catches;

        const auto glyphs = canvas.all<Glyph>();
        ASSERT_GE(glyphs.size(), 2u) << c.catches;
        // Two stroke sets per glyph, the shadow first and then the character itself.
        ASSERT_EQ(canvas.strokesAt(glyphs[0].strokesId).size(), 2u) << c.catches;
        EXPECT_EQ(canvas.strokesAt(glyphs[0].strokesId).front().quality, c.firstShadow) << c.catches;
        // From the second character on the shadow follows this paint's final strokes.
        EXPECT_EQ(canvas.strokesAt(glyphs[1].strokesId).front().quality, RenderQuality::ClearType) << c.catches;
        for (const Text& text : canvas.all<Text>())
            EXPECT_EQ(text.quality, c.firstShadow) << c.catches;
        EXPECT_EQ(canvas.all<Text>().empty(), !c.pageNumberLine) << c.catches;
        // After the paint the canvas font is left at ClearType, ready to leak into the next
        // paint's first shadow.
        EXPECT_EQ(canvas.fontQuality(), RenderQuality::ClearType) << c.catches;
    }
}

TEST_F(PaintPassTest, TwoColumnPageAndTheBarLast)
{
    // 900 px between the margins hold 45 cells: two columns of
    // (1000 - 150) div 2 = 425 px, 21 characters a row; the second starts at
    // 500 + 25. 19 rows: (700 - 68 - 50 + 30 - 24) div 30.
    state.Lines = {ideographs(1000), u"尾。"};
    state.PageLine = 0;
    state.PageChar = 0;
    ASSERT_TRUE(paint().ok());

    EXPECT_TRUE(state.TwoColumns);
    const auto glyphs = canvas.all<Glyph>();
    // 19 rows of 21 per column, two columns: 798 glyphs.
    ASSERT_EQ(glyphs.size(), 2u * 19 * 21);
    EXPECT_EQ(glyphs.front().x, 50);
    EXPECT_EQ(glyphs.front().y, 68);
    EXPECT_EQ(glyphs[19 * 21].x, 525);
    EXPECT_EQ(glyphs[19 * 21].y, 68);
    EXPECT_EQ(glyphs[19 * 21].character, ideographs(1000)[19 * 21]);
    EXPECT_EQ(state.DrawLine, 0);
    // DrawChar is one-based and points just past the last drawn character: 798 + 1.
    EXPECT_EQ(state.DrawChar, 2 * 19 * 21 + 1);
    EXPECT_EQ(state.PageLine, 0);
    // Painting leaves the requested start, PageChar 0, as given.
    EXPECT_EQ(state.PageChar, 0);

    // The bookmark bar is drawn over the finished page.
    const auto firstLine = std::find_if(canvas.operations().begin(), canvas.operations().end(), [](const auto& op) {
        return std::holds_alternative<RecordingCanvas::Line>(op);
    });
    const auto lastGlyph = std::find_if(canvas.operations().rbegin(), canvas.operations().rend(),
                                        [](const auto& op) { return std::holds_alternative<Glyph>(op); });
    ASSERT_NE(firstLine, canvas.operations().end());
    // rend() - lastGlyph - 1 turns the reverse iterator into the last glyph's forward index, so
    // the first bar line must come after every glyph.
    EXPECT_GT(firstLine - canvas.operations().begin(), canvas.operations().rend() - lastGlyph - 1);
}

TEST_F(PaintPassTest, EmptyTextShowsNoughtOfNought)
{
    // Lines is emptied while LineCount keeps 3. The counts shown and the clamped PageLine both
    // follow the lines actually held.
    state.Lines = TextLines();
    ASSERT_TRUE(paint().ok());
    EXPECT_EQ(canvas.all<Text>().back().text, u"● 0 / 0 ●");
    EXPECT_TRUE(canvas.all<Glyph>().empty());
    // Clamping to the last index of no lines gives -1.
    EXPECT_EQ(state.PageLine, -1);
}

} // namespace
} // namespace wenlark
