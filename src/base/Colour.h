#pragma once

namespace wenlark {

// A colour as the program keeps it: three 8-bit components.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Brightness of a colour: 0.3 R + 0.59 G + 0.11 B rounded, halves to even.
// Worked out in integers, since halves do occur (blue 50 alone gives 5.5).
int luma(Rgb colour);

} // namespace wenlark
