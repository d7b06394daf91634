// The pulse timing as the driver sees it: after every write the engine waits
// the loop count's passes, and the waits grow with the count. The CPU's speed
// may change from one train to the next (a virtual machine's host sets it),
// so no gap is judged against a figure taken elsewhere: after every write the
// recorder runs the engine's own loop once as a reference, and the engine's
// wait that follows is compared with it. Each pair is taken in the same
// breath; the median of a train's pairs is what a preempted pair cannot move.
// Upper bounds would not hold; they belong in the benchmarks.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "jog/AxisJogger.h"
#include "tests/support/RecordingPort.h"

namespace {

// Tens of microseconds a wait: the write and the clock's reads are small beside it.
constexpr std::uint32_t kPasses = 100000;

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Each of a train's waits over the reference loop run just before it, after
// a pulse write and after a low write; the last wait ends when the train returns.
struct Ratios {
    std::vector<double> afterPulse;
    std::vector<double> afterLow;
};

void AddTrain(Ratios& ratios, CAxisJogger& jogger, JogAxis axis, JogDirection direction, std::uint32_t referencePasses)
{
    struct Reference {
        std::uint64_t start;
        std::uint64_t end;
    };
    std::vector<Reference> references;
    references.reserve(800);
    const volatile std::uint32_t limit = referencePasses;
    testport::OnWrite([&](std::size_t) {
        const std::uint64_t start = testport::Now();
        CountUpTo(0, limit);
        references.push_back({start, testport::Now()});
    });
    testport::Writes().clear();
    jogger.Jog(axis, direction);
    const std::uint64_t end = testport::Now();
    testport::OnWrite({});
    const std::vector<testport::Write>& writes = testport::Writes();
    ASSERT_EQ(writes.size(), 800u);
    ASSERT_EQ(references.size(), 800u);
    for (std::size_t index = 0; index < writes.size(); ++index) {
        const std::uint64_t next = index + 1 < writes.size() ? writes[index + 1].ns : end;
        const double wait = static_cast<double>(next - references[index].end);
        const double reference = static_cast<double>(std::max<std::uint64_t>(1, references[index].end - references[index].start));
        (writes[index].value == 0 ? ratios.afterLow : ratios.afterPulse).push_back(wait / reference);
    }
}

// The high time and the low time each hold the whole wait: a lost wait, or
// one of half the count, leaves the driver too short a pulse or too fast a rate.
TEST(PulseTiming, EveryWriteIsFollowedByTheLoopCountsPasses)
{
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(kPasses);
    Ratios ratios;
    for (const JogAxis axis : {JogAxis::X, JogAxis::Y, JogAxis::Z}) {
        AddTrain(ratios, jogger, axis, JogDirection::Minus, kPasses);
    }
    // The same loop in the engine and here: about 1; half a wait is 0.5.
    EXPECT_GE(Median(ratios.afterPulse), 0.75) << "a pulse holds that share of " << kPasses << " passes";
    EXPECT_GE(Median(ratios.afterLow), 0.75) << "a low time holds that share of " << kPasses << " passes";
}

// Twice the count, twice the waits: against a reference of the single count,
// a train at twice that waits about twice as long after every write.
TEST(PulseTiming, GapsGrowWithTheLoopCount)
{
    CAxisJogger jogger;
    jogger.SelectPort(1);
    jogger.SetLoopCount(2 * kPasses);
    Ratios ratios;
    AddTrain(ratios, jogger, JogAxis::X, JogDirection::Plus, kPasses);
    AddTrain(ratios, jogger, JogAxis::Z, JogDirection::Minus, kPasses);
    EXPECT_GE(Median(ratios.afterPulse), 1.5) << "a pulse at " << 2 * kPasses << " passes over one at " << kPasses;
    EXPECT_GE(Median(ratios.afterLow), 1.5) << "a low time at " << 2 * kPasses << " passes over one at " << kPasses;
}

}  // namespace
