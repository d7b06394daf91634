/*
 * Pins the German tip text for a loop count and the learning of the step times behind such
 * estimates. The first test feeds fixed timings to LoopCountTip and compares the whole string, so
 * rounding, decimal commas and line breaks all count. The second drives CStepTiming with trains
 * from a made-up linear machine: Learn takes a count and its measured edge time, then EdgeNs must
 * give that time back closely. Order matters there, since each train changes what the next one
 * starts from.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "jog/StepTiming.h"
#include "ui/LoopCountTip.h"

namespace {

TEST(LoopCountTip, TellsWhatTheCountMeansAndWhatTheLastTrainTook)
{
    struct Case {
        const char* name;
        LoopCountTiming timing;
        const char* tip;
    };
    // The timing holds the count, ns per pass, ns per port write if known, and the last train's
    // edge time if there was one. For 1000 passes: 1000 * 0.3 + 1200 = 1500 ns, shown as 1,50 µs;
    // a step has two edges, so 1 s / 3 µs gives 333.333 steps/s.
    const Case cases[] = {
        {"the default count, before any train", {200000, 0.3, std::nullopt, std::nullopt},
         "≈ 60,0 µs je Flanke · ≈ 8.333 Schritte/s"},
        {"after a train at it", {200000, 0.3, std::nullopt, 61040.0},
         "≈ 60,0 µs je Flanke · ≈ 8.333 Schritte/s\nLetzte Fahrt: 61,0 µs je Flanke (Median) · 8.191 Schritte/s"},
        {"a small count before the port's time is known", {1, 0.3, std::nullopt, std::nullopt},
         "Wartezeit ≈ 0,000300 µs je Flanke; dazu kommt die Dauer eines Portzugriffs, die eine Fahrt mit "
         "Schleifenzahl 0 misst"},
        {"count 0 before the port's time is known: no figure of zero", {0, 0.3, std::nullopt, std::nullopt},
         "Je Flanke nur ein Portzugriff; seine Dauer misst die erste Fahrt mit Schleifenzahl 0"},
        {"a small count once it is known", {1000, 0.3, 1200.0, std::nullopt},
         "≈ 1,50 µs je Flanke · ≈ 333.333 Schritte/s"},
        {"count 0, the port's time known", {0, 0.3, 40.0, 40.0},
         "≈ 0,0400 µs je Flanke · ≈ 12.500.000 Schritte/s\nLetzte Fahrt: 0,0400 µs je Flanke (Median) · 12.500.000 Schritte/s"},
        {"a zero time is never shown as one", {0, 0.3, 0.0, 0.0},
         "Je Flanke nur ein Portzugriff; seine Dauer misst die erste Fahrt mit Schleifenzahl 0"},
        {"a long count", {4294967295u, 0.3, 40.0, std::nullopt}, "≈ 1,29 s je Flanke · ≈ 0,388 Schritte/s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoopCountTip(c.timing), c.tip);
    }
}

// The processor got faster after the pass time was measured at start, and
// the port's write has a time of its own: after one train at a count, the
// estimate for that count is what the train measured.
TEST(StepTiming, LearnsFromEveryTrainAndNeverGoesBelowZero)
{
    constexpr double kStartPassNs = 0.51;
    constexpr double kPassNs = 0.29;
    constexpr double kWriteNs = 120;
    // For count 1000 this gives 120 + 290 = 410 ns, less than the 510 ns the start pass time alone
    // predicts. Subtracting the old pass share would leave a write time of -100 ns, which the
    // checks below rule out.
    const auto measured = [](std::uint32_t count) { return kWriteNs + count * kPassNs; };
    const struct {
        const char* name;
        std::vector<std::uint32_t> trains;  // in turn, each measured as the machine runs now
    } kCases[] = {
        {"a small count first", {1000}},
        {"count 0 first", {0, 1000}},
        {"a long count, then a small one", {200000, 1000, 0, 10000}},
        {"a small count, then 0, then a long one", {10000, 0, 200000}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CStepTiming timing(kStartPassNs);
        for (const std::uint32_t count : c.trains) {
            SCOPED_TRACE(count);
            timing.Learn(count, measured(count));
            EXPECT_NEAR(timing.EdgeNs(count), measured(count), 0.1 * measured(count));
            EXPECT_GT(timing.NsPerPass(), 0);
            // The write time may still be unknown after a train; value_or(1) lets that pass and
            // tests the sign only of a learnt value.
            EXPECT_GT(timing.NsPerWrite().value_or(1), 0);
        }
    }
    CStepTiming timing(kStartPassNs);
    timing.Learn(0, measured(0));
    timing.Learn(200000, measured(200000));
    // Count 10000 was never trained here: 120 + 2900 = 3020 ns must come from the two learnt
    // parts, within about 30 ns.
    EXPECT_NEAR(timing.EdgeNs(10000), measured(10000), 0.01 * measured(10000)) << "both parts learnt apart";
    CStepTiming stalled(kStartPassNs);
    // The train reports 174360 ns where the start pass time predicts 102000; the 72360 ns left
    // over must not become a write time.
    stalled.Learn(200000, 3 * measured(200000));
    EXPECT_FALSE(stalled.NsPerWrite()) << "a long train slowed by other work is no write's time";
    timing.Learn(5, 0.0);
    timing.Learn(5, -3.0);
    EXPECT_EQ(timing.NsPerWrite(), kWriteNs) << "an edge the clock could not time teaches nothing";
}

}  // namespace
