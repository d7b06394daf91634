/*
 * Builds German figures from printf's plain text: Figure picks the decimals, Number swaps the
 * marks, and Duration and StepRate add units.
 */
#include "figures/GermanFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace figures {

std::string Number(double value, int places)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    const std::string plain(text);
    const std::size_t point = plain.find('.');
    const std::string whole = plain.substr(0, point);
    const std::size_t firstDigit = whole.find_first_of("0123456789");

    std::string result = whole.substr(0, firstDigit);   // the sign
    const std::string digits = whole.substr(firstDigit);
    for (std::size_t index = 0; index < digits.size(); ++index) {
        // A dot goes in where the digits left are a multiple of three: in 12345 before the 3,
        // giving "12.345".
        if (index > 0 && (digits.size() - index) % 3 == 0) result += '.';
        result += digits[index];
    }
    if (point != std::string::npos) result += ',' + plain.substr(point + 1);
    return result;
}

std::string Figure(double value)
{
    const double size = std::fabs(value);
    // The limits sit where rounding would add a digit: 9.996 becomes "10,0", not "10,00".
    int places = size >= 99.95 ? 0 : size >= 9.995 ? 1 : size >= 0.9995 ? 2 : 3;
    // Below one the figure keeps its three digits, down to a millionth.
    if (size > 0 && size < 0.09995) places = std::min(6, 2 - static_cast<int>(std::floor(std::log10(size))));
    return Number(value, places);
}

std::string Duration(double ns)
{
    // Changes unit before rounding reaches 1.000: 999600 ns reads "1,00 ms".
    if (ns >= 999.5e6) return Figure(ns / 1e9) + " s";
    if (ns >= 999.5e3) return Figure(ns / 1e6) + " ms";
    return Figure(ns / 1e3) + " µs";
}

std::string StepRate(double stepsPerSecond) { return Figure(stepsPerSecond) + " Schritte/s"; }

}  // namespace figures
