/*
 * Computes a colour's brightness in integer arithmetic, rounding halves to even.
 */
#include "base/Colour.h"

namespace wenlark {

int luma(Rgb colour)
{
    const int sum = 30 * colour.red + 59 * colour.green + 11 * colour.blue;
    int quotient = sum / 100;
    int remainder = sum % 100;
    if (remainder < 0) {
        quotient -= 1;
        remainder += 100;
    }
    // Blue 50: sum 550, remainder 50, odd quotient 5 becomes 6.
    if (remainder > 50 || (remainder == 50 && quotient % 2 != 0))
        quotient += 1;
    return quotient;
}

} // namespace wenlark
