/*
 * Checks luma, which weighs red, green and blue by 0.3, 0.59 and 0.11 and returns an int. As the
 * row comments work out, an exact half goes to the even neighbour and any other fraction to the
 * nearest whole number.
 */
#include <gtest/gtest.h>

#include "base/Colour.h"

namespace wenlark {
namespace {

TEST(Colour, LumaRoundsHalvesToEven)
{
    struct Row {
        Rgb colour;
        int luma;
    } rows[] = {
        {{0, 0, 50}, 6},                               // 5.5: up to the even 6
        {{0, 0, 150}, 16},                             // 16.5: down to the even 16
        {{1, 0, 0}, 0},                                // 0.3
        {{0, 1, 0}, 1},                                // 0.59
        {{255, 255, 255}, 255}, {{250, 150, 40}, 168}, // 75 + 88.5 + 4.4 = 167.9
        {{8, 8, 8}, 8},
    };
    for (const Row& row : rows)
        EXPECT_EQ(luma(row.colour), row.luma) << row.colour.red << "," << row.colour.green << "," << row.colour.blue;
}

} // namespace
} // namespace wenlark
