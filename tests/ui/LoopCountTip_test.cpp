#include <gtest/gtest.h>

#include "ui/LoopCountTip.h"

namespace {

TEST(LoopCountTip, TellsWhatTheCountMeansAndWhatTheLastTrainTook)
{
    struct Case {
        const char* name;
        LoopCountTiming timing;
        const char* tip;
    };
    const Case cases[] = {
        {"the default count, before any train", {200000, 0.3, std::nullopt, std::nullopt},
         "≈ 60,0 µs je Flanke · ≈ 8.333 Schritte/s"},
        {"after a train at it", {200000, 0.3, std::nullopt, 61040.0},
         "≈ 60,0 µs je Flanke · ≈ 8.333 Schritte/s\nLetzte Fahrt: 61,0 µs je Flanke (Median) · 8.191 Schritte/s"},
        {"a small count before the port's time is known", {1, 0.3, std::nullopt, std::nullopt},
         "Wartezeit ≈ 0,000300 µs je Flanke; dazu kommt die Dauer eines Portzugriffs, gemessen bei der ersten Fahrt"},
        {"a small count once it is known", {1000, 0.3, 1200.0, std::nullopt},
         "≈ 1,50 µs je Flanke · ≈ 333.333 Schritte/s"},
        {"count 0, the port's time known", {0, 0.3, 40.0, 40.0},
         "≈ 0,0400 µs je Flanke · ≈ 12.500.000 Schritte/s\nLetzte Fahrt: 0,0400 µs je Flanke (Median) · 12.500.000 Schritte/s"},
        {"edges closer than the clock tells apart", {0, 0.3, 0.0, 0.0},
         "≈ 0,000 µs je Flanke\nLetzte Fahrt: 0,000 µs je Flanke (Median)"},
        {"a long count", {4294967295u, 0.3, 40.0, std::nullopt}, "≈ 1,29 s je Flanke · ≈ 0,388 Schritte/s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoopCountTip(c.timing), c.tip);
    }
}

}  // namespace
