// A train at loop count 0 on the simulated port against a port record's own
// write (all the simulated port does) called as often: what the engine and
// the router add per write.
// The ratio of their times per write should stay at or below 1.10.

#include <cstdint>

#include <benchmark/benchmark.h>

#include "bench/PairedRun.h"
#include "jog/AxisJogger.h"
#include "jog/wiring/ParallelPort.h"
#include "jog/PortOutput.h"
#include "platform/port/PortRouter.h"

namespace {

constexpr std::uint16_t kLpt1 = 0x378;
constexpr int kWritesPerTrain = 2 * CAxisJogger::kStepsPerJog;

void BM_JogPerWrite(benchmark::State& state)
{
    port::Router().StartOver(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(),
                                   "/nonexistent");
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(0);
    WritePortByte(kLpt1, lpt::kAllLow);
    port::CPortRecord record;

    // As the engine's, the values come from memory, not from constants the
    // optimiser could fold into the decoding.
    std::uint8_t pulse = lpt::PulseValue(JogAxis::Y, JogDirection::Minus);
    std::uint8_t low = lpt::kAllLow;
    benchmark::DoNotOptimize(pulse);
    benchmark::DoNotOptimize(low);
    RunPaired(
        state, kWritesPerTrain, [&] { jogger.Jog(JogAxis::Y, JogDirection::Minus); },
        [&] {
            for (int write = 0; write < kWritesPerTrain; write += 2) {
                record.Write(pulse);
                record.Write(low);
            }
        });
}
BENCHMARK(BM_JogPerWrite);

}  // namespace

BENCHMARK_MAIN();
