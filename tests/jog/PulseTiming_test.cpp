// The pulse timing as the driver sees it: after every write the engine waits
// the loop count's passes, and the waits grow with the count. Load only ever
// lengthens a gap on the steady clock, so a lower bound holds beside any
// load, and minima over many edges and runs are the figures that load
// disturbs least. Upper bounds would not hold; they belong in the benchmarks.

#include <algorithm>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "jog/AxisJogger.h"
#include "tests/support/RecordingPort.h"

namespace {

constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
// Tens of microseconds a wait: the write and the clock's read are small beside it.
constexpr std::uint32_t kPasses = 100000;

// The fastest of as many runs of the engine's own loop as a train has
// waits: the wait as it should be. Beside a busy machine the fastest of a
// few runs is slower than the fastest of a train's 800 waits, which would
// then look short.
std::uint64_t FastestLoop(std::uint32_t passes)
{
    const volatile std::uint32_t limit = passes;
    std::uint64_t fastest = kNever;
    for (int run = 0; run < 800; ++run) {
        const std::uint64_t start = testport::Now();
        CountUpTo(0, limit);
        fastest = std::min(fastest, testport::Now() - start);
    }
    return fastest;
}

// The shortest gap after a pulse write and after a low write; the last
// write's gap ends when the train returns.
struct Gaps {
    std::uint64_t afterPulse = kNever;
    std::uint64_t afterLow = kNever;

    void Take(const Gaps& other)
    {
        afterPulse = std::min(afterPulse, other.afterPulse);
        afterLow = std::min(afterLow, other.afterLow);
    }
};

Gaps TrainGaps(CAxisJogger& jogger, JogAxis axis, JogDirection direction)
{
    testport::Writes().clear();
    jogger.Jog(axis, direction);
    const std::uint64_t end = testport::Now();
    const std::vector<testport::Write>& writes = testport::Writes();
    EXPECT_EQ(writes.size(), 800u);
    Gaps gaps;
    for (std::size_t index = 0; index < writes.size(); ++index) {
        const std::uint64_t next = index + 1 < writes.size() ? writes[index + 1].ns : end;
        std::uint64_t& shortest = writes[index].value == 0 ? gaps.afterLow : gaps.afterPulse;
        shortest = std::min(shortest, next - writes[index].ns);
    }
    return gaps;
}

// The high time and the low time each hold the whole wait: a lost wait, or
// one of half the count, leaves the driver too short a pulse or too fast a rate.
TEST(PulseTiming, EveryWriteIsFollowedByTheLoopCountsPasses)
{
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(kPasses);
    std::uint64_t loop = FastestLoop(kPasses);
    Gaps shortest;
    for (const JogAxis axis : {JogAxis::X, JogAxis::Y, JogAxis::Z}) {
        shortest.Take(TrainGaps(jogger, axis, JogDirection::Minus));
        loop = std::min(loop, FastestLoop(kPasses));
    }
    // The same loop in the engine and here; the margin is for the noise of
    // one fast run of it.
    const double bound = 0.75 * static_cast<double>(loop);
    EXPECT_GE(static_cast<double>(shortest.afterPulse), bound)
        << "a pulse held " << shortest.afterPulse << " ns; " << kPasses << " passes take " << loop << " ns";
    EXPECT_GE(static_cast<double>(shortest.afterLow), bound)
        << "a low time of " << shortest.afterLow << " ns; " << kPasses << " passes take " << loop << " ns";
}

// Twice the count, twice the gaps. Trains at both counts take turns, so
// that a slow spell of the machine falls on both alike.
TEST(PulseTiming, GapsGrowWithTheLoopCount)
{
    CAxisJogger jogger;
    jogger.SelectPort(1);
    Gaps once;
    Gaps twice;
    for (int round = 0; round < 3; ++round) {
        jogger.SetLoopCount(kPasses);
        once.Take(TrainGaps(jogger, JogAxis::X, JogDirection::Plus));
        jogger.SetLoopCount(2 * kPasses);
        twice.Take(TrainGaps(jogger, JogAxis::X, JogDirection::Plus));
    }
    EXPECT_GE(static_cast<double>(twice.afterPulse), 1.5 * static_cast<double>(once.afterPulse))
        << "high time " << once.afterPulse << " ns at " << kPasses << ", " << twice.afterPulse << " ns at twice that";
    EXPECT_GE(static_cast<double>(twice.afterLow), 1.5 * static_cast<double>(once.afterLow))
        << "low time " << once.afterLow << " ns at " << kPasses << ", " << twice.afterLow << " ns at twice that";
}

}  // namespace
