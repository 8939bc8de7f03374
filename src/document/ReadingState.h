#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Colour.h"
#include "base/IniFile.h"
#include "base/RgbPicture.h"
#include "base/TextEncoding.h"
#include "base/Version.h"
#include "document/BookLines.h"
#include "document/FontStyle.h"
#include "document/StyleSlots.h"

namespace wenlark {

class PictureStore;

// The program-wide state of the one reading window. Positions: a line index
// counts from 0; a character position inside a line counts UTF-16 code units
// from 1 (0 means 1 as well).
struct ReadingState {
    // Document and files
    std::u16string AppDir; // ends with "/"
    IniFile Settings;      // the settings file, Wenlark.ini in AppDir
    std::u16string FilePath;
    std::u16string BookName;
    BookLines Lines;
    int LineCount = 0;
    bool Utf8Bom = false;
    TextEncoding Encoding = TextEncoding::Cp936; // what the open book was read in
    std::optional<TextEncoding> EncodingChoice;  // the reader's choice for it; none: automatic
    // Where the page started in the file when U last read the book again, and
    // the page start that gave: while the page stays there, the next U starts
    // from the same byte, so a round of the cycle ends where it began.
    struct EncodingPlace {
        int line = 0;
        int character = 0;
        std::size_t offset = 0;
    };
    std::optional<EncodingPlace> LastEncodingPlace;
    bool FileLoaded = false;
    std::u16string BackgroundPath;
    std::u16string WindowTitle{TitleWithoutBook}; // the caption the window shows

    // Reading position: the first character shown, and after a paint the first not shown
    int PageLine = 0;
    int PageChar = 0;
    int DrawLine = 0;
    int DrawChar = 0;

    // Bookmarks: [0] reading line, [1..27] bookmarks newest first (-1 deleted, 0 free)
    std::vector<int> Labels;
    // Automatic chapter labels, ascending line indexes; never stored
    std::vector<int> SubLabels;

    // Reading font and page metrics
    std::u16string FontName;
    int FontSize = 0;
    std::array<FontStyle, 2> TextStyles{FontStyle::Regular, FontStyle::Bold};
    int CharWidth = 0;
    int CharHeight = 0;
    int LinePitch = 0;
    int WordSpacing = 0;
    int LineSpacing = 0;

    // Colours
    Rgb TextColour;
    Rgb BackColour;  // the background's mean colour
    Rgb MutedColour; // the background moved towards mid-grey

    // Style slots, indexed 1..kStyleCount (entry 0 unused)
    int StyleIndex = 0;
    int RequestedStyle = 0;
    int FramedStyle = 0; // the slot whose thumbnail the panel frames
    int Brightness = 0;
    // The slots' pictures as decoded from their files, decoded when a slot
    // becomes current (style/PictureStore.h); made at start-up.
    std::shared_ptr<PictureStore> StyleJpegs;
    std::array<RgbPicture, kStyleCount + 1> StyleBitmaps;
    std::array<int, kStyleCount + 1> StyleTiled{};

    // Window and input
    bool FullScreen = false;
    bool PaintLocked = true;
    bool TwoColumns = false;
    bool BarActive = false; // the pointer is over the band at the top: the bar's active colours
};

} // namespace wenlark
