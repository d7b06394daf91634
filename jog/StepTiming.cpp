#include "jog/StepTiming.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "jog/AxisJogger.h"

namespace {

EdgeTiming FromEdgeNanoseconds(double edgeNanoseconds)
{
    EdgeTiming timing;
    timing.edgeMicroseconds = edgeNanoseconds / 1000.0;
    timing.stepsPerSecond = edgeNanoseconds > 0 ? 1e9 / (2.0 * edgeNanoseconds) : 0.0;
    return timing;
}

}  // namespace

double MeasureNanosecondsPerPass()
{
    using Clock = std::chrono::steady_clock;
    constexpr int kRuns = 5;
    constexpr std::uint32_t kFirstGuess = 200000;
    constexpr double kTargetNanoseconds = 1e6;

    // The real loop, so that the figure holds for what the trains run.
    CAxisJogger probe;
    std::uint32_t passes = kFirstGuess;
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < kRuns; ++run) {
        probe.SetLoopCount(passes);
        const auto start = Clock::now();
        probe.Wait();
        const double elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        best = std::min(best, elapsed / passes);
        // Aim the next run at about a millisecond.
        passes = static_cast<std::uint32_t>(std::clamp(kTargetNanoseconds / std::max(best, 0.01), 1000.0, 1e8));
    }
    return best;
}

EdgeTiming EstimateEdgeTiming(std::uint32_t loopCount, double nanosecondsPerPass, double nanosecondsPerWrite)
{
    return FromEdgeNanoseconds(loopCount * nanosecondsPerPass + nanosecondsPerWrite);
}

EdgeTiming MeasuredEdgeTiming(double seconds, int writes)
{
    return FromEdgeNanoseconds(writes > 0 ? seconds * 1e9 / writes : 0.0);
}
