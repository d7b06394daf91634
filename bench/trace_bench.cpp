// A traced train at loop count 0, its writing out included, against the
// same train on a port of a router with no trace at all, so that whatever
// the trace adds to a write shows, in the train or after it. The trace keeps
// out of the train: the writes wait in the port's record and are written out
// once the train is over (ns_append, per write, spent between trains). The
// ratio should stay at or below 3.5 on an AMD EPYC, where a write to the
// simulated port costs about 30 ns and its writing out about 45 ns: the VCD
// text of each write made by string appends and a sort took 180 ns (6.2).

#include <chrono>
#include <cstdint>
#include <utility>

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

// WritePortByte reaches `router` while it lives, the router before it after.
class CWritingThrough {
public:
    explicit CWritingThrough(port::CPortRouter& router)
        : m_pBefore(std::exchange(port::detail::g_pInstalledRouter, &router))
    {
    }
    ~CWritingThrough() { port::detail::g_pInstalledRouter = m_pBefore; }

private:
    port::CPortRouter* m_pBefore;
};

void BM_JogPerWriteTraceOnAgainstOff(benchmark::State& state)
{
    port::CInstalledRouter untraced(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(),
                                    "/nonexistent");
    port::CInstalledRouter traced(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    scope::CTrace trace(kTraceFile, traced);
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(0);
    for (port::CPortRouter* router : {&untraced, &traced}) {
        CWritingThrough through(*router);
        jogger.Jog(JogAxis::Y, JogDirection::Minus);
    }

    using Clock = std::chrono::steady_clock;
    Clock::duration appending{};
    std::uint64_t appended = 0;
    RunPaired(
        state, kWritesPerTrain,
        [&] {
            jogger.Jog(JogAxis::Y, JogDirection::Minus);
            const auto start = Clock::now();
            trace.Append();
            appending += Clock::now() - start;
            appended += kWritesPerTrain;
        },
        [&] {
            CWritingThrough through(untraced);
            jogger.Jog(JogAxis::Y, JogDirection::Minus);
        });
    if (!trace.Active()) state.SkipWithError("the trace could not be written");
    state.counters["ns_append"] = std::chrono::duration<double, std::nano>(appending).count()
        / static_cast<double>(appended ? appended : 1);
}
BENCHMARK(BM_JogPerWriteTraceOnAgainstOff);

}  // namespace

BENCHMARK_MAIN();
