// A train at loop count 0 with the trace on against the same train with it
// off. The trace keeps out of the train: the writes wait in the port's record
// and are written out once the train is over, so a traced train only finds
// the caches as the writing-out left them. The ratio of their times per
// write should stay at or below 1.10. What writing out costs, per write, is
// shown beside it (ns_append); it is spent between trains.

#include <chrono>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "bench/PairedRun.h"
#include "jog/AxisJogger.h"
#include "jog/PortOutput.h"
#include "platform/port/PortRouter.h"
#include "platform/scope/Trace.h"

namespace {

constexpr int kWritesPerTrain = 2 * CAxisJogger::kStepsPerJog;
// The whole text is made and written, without filling a disk.
constexpr const char* kTraceFile = "/dev/null";

void BM_JogPerWriteTraceOnAgainstOff(benchmark::State& state)
{
    port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    scope::CTrace trace(kTraceFile, router);
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(0);
    jogger.Jog(JogAxis::Y, JogDirection::Minus);

    using Clock = std::chrono::steady_clock;
    Clock::duration appending{};
    std::uint64_t appended = 0;
    RunPaired(
        state, kWritesPerTrain, [&] { jogger.Jog(JogAxis::Y, JogDirection::Minus); },
        [&] { jogger.Jog(JogAxis::Y, JogDirection::Minus); },
        [&] {
            const auto start = Clock::now();
            trace.Append();
            appending += Clock::now() - start;
            appended += 2 * kWritesPerTrain;
        });
    if (!trace.Active()) state.SkipWithError("the trace could not be written");
    state.counters["ns_append"] = std::chrono::duration<double, std::nano>(appending).count()
        / static_cast<double>(appended ? appended : 1);
}
BENCHMARK(BM_JogPerWriteTraceOnAgainstOff);

}  // namespace

BENCHMARK_MAIN();
