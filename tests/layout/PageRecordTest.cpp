#include <gtest/gtest.h>

#include "RecordingCanvas.h"

namespace wenlark {
namespace {

using test::RecordingCanvas;
using Glyph = RecordingCanvas::Glyph;
using Text = RecordingCanvas::Text;

const GlyphStroke kFinal{0, 0, Rgb{1, 2, 3}, RenderQuality::Antialiased};
const GlyphStroke kShadow{1, 1, Rgb{9, 9, 9}, RenderQuality::NonAntialiased};

// The font, like a real canvas's, outlives the page: a page drawn after a
// clear without setting it again still names it.
TEST(PageRecord, TheFontSetLastOutlivesTheRecordOfAPage)
{
    RecordingCanvas record;
    const TextFont song{u"宋体", 14, FontStyle::Bold};
    record.setFont(TextFont{u"楷体", 24, FontStyle::Regular});
    record.setFont(song);
    record.drawText(1, 2, u"● 1 / 2 ●", Rgb{}, RenderQuality::Antialiased);
    record.clear();
    record.drawText(3, 4, u"● 2 / 2 ●", Rgb{}, RenderQuality::Antialiased);
    record.drawGlyph(5, 6, u'永', {kFinal});

    ASSERT_EQ(record.all<Text>().size(), 1u);
    EXPECT_EQ(record.fontAt(record.all<Text>()[0].fontId), song);
    EXPECT_EQ(record.fontAt(record.all<Glyph>()[0].fontId), song);
    // Setting a font already known names the same entry again.
    record.setFont(TextFont{u"楷体", 24, FontStyle::Regular});
    record.drawGlyph(7, 8, u'永', {kFinal});
    record.setFont(song);
    record.drawGlyph(9, 8, u'永', {kFinal});
    EXPECT_EQ(record.fonts().size(), 2u);
    EXPECT_EQ(record.all<Glyph>()[2].fontId, record.all<Glyph>()[0].fontId);
}

// Characters share their stroke lists; keeping only the new page leaves each
// character's own list in place, and a new page starts with none.
TEST(PageRecord, CharactersKeepTheirOwnStrokesAcrossAKeptPage)
{
    RecordingCanvas record;
    record.setFont(TextFont{u"楷体", 24, FontStyle::Regular});
    record.drawGlyph(0, 0, u'甲', {kShadow, kFinal});
    const std::size_t mark = record.size();
    record.drawVerticalLine(1, 0, 9, Rgb{});
    record.drawGlyph(10, 0, u'乙', {kFinal});
    record.drawGlyph(20, 0, u'丙', {kShadow, kFinal});
    record.keepFrom(mark);

    const auto glyphs = record.all<Glyph>();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<RecordingCanvas::Line>(record.operations().front()));
    EXPECT_EQ(record.strokesAt(glyphs[0].strokesId), (GlyphStrokes{kFinal}));
    EXPECT_EQ(record.strokesAt(glyphs[1].strokesId), (GlyphStrokes{kShadow, kFinal}));
    EXPECT_EQ(record.strokeLists().size(), 2u);

    record.clear();
    EXPECT_TRUE(record.empty());
    EXPECT_TRUE(record.strokeLists().empty());
}

} // namespace
} // namespace wenlark
