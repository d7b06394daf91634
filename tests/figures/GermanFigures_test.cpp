/*
 * Tables of numbers and their expected German strings are run through figures::Figure and
 * figures::Duration and compared exactly, with one StepRate check at the end.
 */
#include <gtest/gtest.h>

#include "figures/GermanFigures.h"

namespace {

TEST(GermanFigures, FiguresKeepThreeDigitsWithACommaAndDotsBetweenThousands)
{
    // Rounding can add a digit before the point: 9.996 reads 10,0, not 10,00, and 999.6 reads
    // 1.000.
    const std::pair<double, const char*> cases[] = {
        {12500000, "12.500.000"}, {8328.4, "8.328"}, {999.6, "1.000"}, {61.04, "61,0"}, {9.996, "10,0"},
        {2.345, "2,35"}, {0.5, "0,500"}, {0.0491, "0,0491"}, {0.0003, "0,000300"}, {0, "0,000"}, {-400, "-400"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(figures::Figure(value), text);
    }
}

TEST(GermanFigures, TimesReadInMicrosecondsBelowAMillisecondAndInMillisecondsAbove)
{
    // Inputs are nanoseconds. 999400 stays 999 µs, but 999600 would round to 1000 µs and so moves
    // to 1,00 ms.
    const std::pair<double, const char*> cases[] = {
        {0, "0,000 µs"}, {300, "0,300 µs"}, {61040, "61,0 µs"}, {999400, "999 µs"},
        {999600, "1,00 ms"}, {4.2e6, "4,20 ms"}, {1.5e9, "1,50 s"},
    };
    for (const auto& [ns, text] : cases) {
        SCOPED_TRACE(ns);
        EXPECT_EQ(figures::Duration(ns), text);
    }
    EXPECT_EQ(figures::StepRate(8196.7), "8.197 Schritte/s");
}

}  // namespace
