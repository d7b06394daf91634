#include <gtest/gtest.h>

#include "ui/LoopCountTip.h"

namespace {

TEST(LoopCountTip, FiguresAreWrittenTheGermanWay)
{
    const std::pair<double, const char*> cases[] = {
        {8196.7, "8197"}, {61.04, "61"}, {9.96, "10,0"}, {2.345, "2,3"}, {0.049, "0,05"}, {0, "0,00"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(FormatFigure(value), text);
    }
}

TEST(LoopCountTip, TellsTheEstimateAndThenTheLastTrain)
{
    const EdgeTiming estimate = EstimateEdgeTiming(200000, 0.3, 40);   // 60.04 µs per edge
    EXPECT_EQ(LoopCountTip(estimate, std::nullopt), "≈ 60 µs je Flanke · ≈ 8328 Schritte/s");
    const EdgeTiming measured = MeasuredEdgeTiming(0.0488, 800);        // 61 µs per edge
    EXPECT_EQ(LoopCountTip(estimate, measured),
              "≈ 60 µs je Flanke · ≈ 8328 Schritte/s\nLetzte Fahrt: 61 µs je Flanke · 8197 Schritte/s");
}

}  // namespace
