#pragma once

#include <map>
#include <string>
#include <vector>

#include "layout/PageRecord.h"

namespace wenlark::test {

// A page record whose glyphs have known sizes. By default a character from
// U+2E80 up (ideographs, full-width signs) is `fullWidth` pixels wide and any
// other `halfWidth`; `widths` overrides single characters. Widths scale with
// nothing: the font only names itself.
class RecordingCanvas : public PageRecord {
public:
    int fullWidth = 20;
    int halfWidth = 10;
    int lineHeight = 24;
    std::map<char16_t, int> widths;

    TextFont font;
    std::vector<TextFont> fontsSet;

    int widthOf(char16_t c) const
    {
        if (auto it = widths.find(c); it != widths.end())
            return it->second;
        return c >= 0x2E80 ? fullWidth : halfWidth;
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

protected:
    void useFont(const TextFont& f) override
    {
        font = f;
        fontsSet.push_back(f);
    }
};

} // namespace wenlark::test
