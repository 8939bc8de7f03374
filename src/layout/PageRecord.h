#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "layout/Canvas.h"

namespace wenlark {

// The drawing of a page as the paint pass produces it: every call on the
// canvas becomes one operation, in order. The window replays the record onto
// the screen, the tests read it. Measuring is left to the class that knows
// its fonts; the record only notes which font each text and character uses.
//
// Stroke lists are kept once in the record's own table and named by their
// place there: a page draws thousands of characters with one or two of them.
// Fonts are named by number too: by their place in the record's table of the
// fonts set on it, unless the measuring class numbers its fonts itself.
class PageRecord : public Canvas {
public:
    struct Text {
        int x, y;
        std::u16string text;
        Rgb colour;
        RenderQuality quality;
        int fontId;
    };
    struct Glyph {
        int x, y;
        char16_t character;
        int strokesId;
        int fontId;
    };
    struct Tiled {
        const RgbPicture* picture;
        Rect rect;
        Rgb outline;
    };
    struct Stretched {
        const RgbPicture* picture;
        Rect rect;
    };
    struct Line {
        int x, top, bottom;
        Rgb colour;
    };
    struct Inverted {
        Rect rect;
    };
    using Operation = std::variant<Text, Glyph, Tiled, Stretched, Line, Inverted>;

    void setFont(const TextFont& font) final;
    void drawText(int x, int y, std::u16string_view text, Rgb colour, RenderQuality quality) final;
    void drawGlyph(int x, int y, char16_t character, const GlyphStrokes& strokes) final;
    void fillTiled(const RgbPicture& picture, const Rect& rect, Rgb outline) final;
    void drawStretched(const RgbPicture& picture, const Rect& rect) final;
    void drawVerticalLine(int x, int top, int bottom, Rgb colour) final;
    void invertRect(const Rect& rect) final;

    const std::vector<Operation>& operations() const { return m_operations; }
    bool empty() const { return m_operations.empty(); }
    // Operations recorded so far; after an operation that may or may not
    // paint, keepFrom(mark) keeps only the new page when one was drawn.
    std::size_t size() const { return m_operations.size(); }
    void keepFrom(std::size_t mark);
    // Forgets the operations and their stroke lists. The font set last stays
    // the canvas font, as on a real canvas.
    void clear();
    // Changes whenever the record starts a new page.
    std::uint64_t revision() const { return m_revision; }

    // The font and stroke list an operation names, in the record's own
    // numbering. A character drawn before any font was set names -1, the
    // default font.
    const TextFont& fontAt(int fontId) const;
    const GlyphStrokes& strokesAt(int strokesId) const { return m_strokes.at(static_cast<std::size_t>(strokesId)); }
    const std::vector<TextFont>& fonts() const { return m_fonts; }
    const std::vector<GlyphStrokes>& strokeLists() const { return m_strokes; }

    // Every operation of one kind, in order.
    template <typename T>
    std::vector<T> all() const
    {
        std::vector<T> found;
        for (const Operation& operation : m_operations) {
            if (const T* item = std::get_if<T>(&operation))
                found.push_back(*item);
        }
        return found;
    }

protected:
    // Called by setFont once the record has noted the font: the measuring
    // class switches its metrics to it.
    virtual void useFont(const TextFont& font) = 0;
    // The number the next text or character names its font by.
    virtual int fontInUse() const { return m_currentFont; }

private:
    int internStrokes(const GlyphStrokes& strokes);

    std::vector<Operation> m_operations;
    std::vector<TextFont> m_fonts;       // every font set so far, kept across pages
    std::vector<GlyphStrokes> m_strokes; // the distinct stroke lists of this page
    int m_currentFont = -1;
    std::uint64_t m_revision = 0;
};

} // namespace wenlark
