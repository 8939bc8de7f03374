#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "layout/Canvas.h"

namespace wenlark::test {

// A canvas whose glyphs have known sizes and which records what is drawn.
// By default a character from U+2E80 up (ideographs, full-width signs) is
// `fullWidth` pixels wide and any other `halfWidth`; `widths` overrides
// single characters. Widths scale with nothing: the font only names itself.
class RecordingCanvas : public Canvas {
public:
    struct Text {
        int x, y;
        std::u16string text;
        Rgb colour;
        RenderQuality quality;
        TextFont font;
    };
    struct Glyph {
        int x, y;
        char16_t character;
        GlyphStrokes strokes;
        TextFont font;
    };
    struct Tiled {
        Rect rect;
        Rgb outline;
        int pictureWidth;
    };
    struct Stretched {
        Rect rect;
        int pictureWidth;
    };
    struct Line {
        int x, top, bottom;
        Rgb colour;
    };
    struct Inverted {
        Rect rect;
    };
    using Operation = std::variant<Text, Glyph, Tiled, Stretched, Line, Inverted>;

    int fullWidth = 20;
    int halfWidth = 10;
    int lineHeight = 24;
    std::map<char16_t, int> widths;

    TextFont font;
    std::vector<TextFont> fontsSet;
    std::vector<Operation> operations;

    int widthOf(char16_t c) const
    {
        if (auto it = widths.find(c); it != widths.end())
            return it->second;
        return c >= 0x2E80 ? fullWidth : halfWidth;
    }

    void setFont(const TextFont& f) override
    {
        font = f;
        fontsSet.push_back(f);
    }
    int textWidth(std::u16string_view text) override
    {
        int width = 0;
        for (char16_t c : text)
            width += widthOf(c);
        return width;
    }
    int characterWidth(char16_t character) override { return widthOf(character); }
    int textHeight(std::u16string_view) override { return lineHeight; }

    void drawText(int x, int y, std::u16string_view text, Rgb colour, RenderQuality quality) override
    {
        operations.push_back(Text{x, y, std::u16string(text), colour, quality, font});
    }
    void drawGlyph(int x, int y, char16_t character, const GlyphStrokes& strokes) override
    {
        operations.push_back(Glyph{x, y, character, strokes, font});
    }
    void fillTiled(const RgbPicture& picture, const Rect& rect, Rgb outline) override
    {
        operations.push_back(Tiled{rect, outline, picture.width});
    }
    void drawStretched(const RgbPicture& picture, const Rect& rect) override
    {
        operations.push_back(Stretched{rect, picture.width});
    }
    void drawVerticalLine(int x, int top, int bottom, Rgb colour) override
    {
        operations.push_back(Line{x, top, bottom, colour});
    }
    void invertRect(const Rect& rect) override { operations.push_back(Inverted{rect}); }

    template <typename T>
    std::vector<T> all() const
    {
        std::vector<T> found;
        for (const Operation& op : operations) {
            if (const T* item = std::get_if<T>(&op))
                found.push_back(*item);
        }
        return found;
    }
};

} // namespace wenlark::test
