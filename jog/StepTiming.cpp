#include "jog/StepTiming.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "jog/AxisJogger.h"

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
