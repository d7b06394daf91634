#include "jog/StepTiming.h"

#include <algorithm>
#include <cmath>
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

namespace {
// Far longer than any port write (about 1 µs on real hardware).
constexpr double kShortWaitNs = 10e3;
}  // namespace

void CStepTiming::Learn(std::uint32_t loopCount, double edgeNs)
{
    if (!(edgeNs > 0) || !std::isfinite(edgeNs)) return;
    if (loopCount == 0) {
        m_nsPerWrite = edgeNs;
        return;
    }
    const double waitNs = WaitNs(loopCount);
    // A short wait whose edge is mostly the write: an error in the pass time
    // hardly moves it. Beside a long wait a slow edge is the processor's.
    if (!m_nsPerWrite && waitNs > 0 && waitNs < kShortWaitNs && edgeNs - waitNs >= edgeNs / 2) {
        m_nsPerWrite = edgeNs - waitNs;
        return;
    }
    const double writeNs = m_nsPerWrite.value_or(0);
    if (writeNs < edgeNs / 2) {
        m_nsPerPass = (edgeNs - writeNs) / loopCount;
        return;
    }
    // The write learnt before is most of this edge or more: both shrink alike.
    const double scale = edgeNs / (writeNs + waitNs);
    m_nsPerPass *= scale;
    m_nsPerWrite = writeNs * scale;
}
