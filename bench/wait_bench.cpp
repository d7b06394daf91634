// CAxisJogger::Wait against the bare counting loop it must be: a volatile
// count read on every pass, an increment and a compare. The ratio of their
// times per pass should stay between 0.95 and 1.05: above, the wait does
// more than count; below, it counts less than the user asked for (a loop the
// optimiser shortened or removed), and the pulses come too fast.

#include <cstdint>

#include <benchmark/benchmark.h>

#include "bench/PairedRun.h"
#include "jog/AxisJogger.h"

namespace {

constexpr std::uint32_t kPasses = 1'000'000;

void BM_WaitPerPass(benchmark::State& state)
{
    CAxisJogger jogger;
    jogger.SetLoopCount(kPasses);
    volatile std::uint32_t loopCount = kPasses;
    RunPaired(
        state, kPasses, [&] { jogger.Wait(); },
        [&] {
            std::uint32_t passes = 0;
            while (passes < loopCount) ++passes;
            benchmark::DoNotOptimize(passes);
        });
}
BENCHMARK(BM_WaitPerPass);

}  // namespace

BENCHMARK_MAIN();
