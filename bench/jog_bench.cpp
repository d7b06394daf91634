// A train at loop count 0 on the simulated port against three baselines
// called as often, each the median of its iterations:
// - a port record's own write (all the simulated port does): what the
//   engine and the router add per write; the ratio should stay at or below 1.10;
// - bare volatile byte stores: what a write to a port costs at the least;
// - stores into a time-stamped ring: the same with the clock read that every
//   record takes. Against the bare stores (BM_StampedRingAgainstBareStores)
//   it shows what the clock read costs per write.

#include <array>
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

// As the engine's, the values come from memory, not from constants the
// optimiser could fold into the decoding.
struct Values {
    std::uint8_t pulse = lpt::PulseValue(JogAxis::Y, JogDirection::Minus);
    std::uint8_t low = lpt::kAllLow;
    Values()
    {
        benchmark::DoNotOptimize(pulse);
        benchmark::DoNotOptimize(low);
    }
};

// A jogger on the simulated port, with its first write behind it.
CAxisJogger JoggerAtZero()
{
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(0);
    WritePortByte(kLpt1, lpt::kAllLow);
    return jogger;
}

volatile std::uint8_t g_port;

void BareStores(const Values& values)
{
    for (int write = 0; write < kWritesPerTrain; write += 2) {
        g_port = values.pulse;
        g_port = values.low;
    }
}

struct StampedRing {
    struct Entry {
        std::uint64_t ns;
        std::uint8_t value;
    };
    std::array<Entry, 1024> entries{};
    std::size_t next = 0;

    void Write(std::uint8_t value)
    {
        entries[next++ % entries.size()] = {port::CPortRecord::Now(), value};
        g_port = value;
    }
    void Train(const Values& values)
    {
        for (int write = 0; write < kWritesPerTrain; write += 2) {
            Write(values.pulse);
            Write(values.low);
        }
        benchmark::DoNotOptimize(entries.data());
    }
};

void BM_JogPerWrite(benchmark::State& state)
{
    port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    CAxisJogger jogger = JoggerAtZero();
    port::CPortRecord record;
    const Values values;
    RunPaired(
        state, kWritesPerTrain, [&] { jogger.Jog(JogAxis::Y, JogDirection::Minus); },
        [&] {
            for (int write = 0; write < kWritesPerTrain; write += 2) {
                record.Write(values.pulse);
                record.Write(values.low);
            }
        });
}
BENCHMARK(BM_JogPerWrite);

void BM_JogAgainstBareStores(benchmark::State& state)
{
    port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    CAxisJogger jogger = JoggerAtZero();
    const Values values;
    RunPaired(
        state, kWritesPerTrain, [&] { jogger.Jog(JogAxis::Y, JogDirection::Minus); }, [&] { BareStores(values); });
}
BENCHMARK(BM_JogAgainstBareStores);

void BM_JogAgainstStampedRing(benchmark::State& state)
{
    port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    CAxisJogger jogger = JoggerAtZero();
    const Values values;
    StampedRing ring;
    RunPaired(
        state, kWritesPerTrain, [&] { jogger.Jog(JogAxis::Y, JogDirection::Minus); }, [&] { ring.Train(values); });
}
BENCHMARK(BM_JogAgainstStampedRing);

void BM_StampedRingAgainstBareStores(benchmark::State& state)
{
    const Values values;
    StampedRing ring;
    RunPaired(state, kWritesPerTrain, [&] { ring.Train(values); }, [&] { BareStores(values); });
}
BENCHMARK(BM_StampedRingAgainstBareStores);

}  // namespace

BENCHMARK_MAIN();
