// The edge spacing a loop count should give, estimated as the dialog's
// tooltip does (the wait loop's time per pass, plus what a write costs),
// against the spacing the simulated port records: the median gap between
// its time stamps. They should agree within 10 % (ratio 0.90 to 1.10).
// Each iteration measures the pass, the write and the train afresh, one
// after the other, so that a neighbour's load on a shared core falls on
// estimate and record alike.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "jog/AxisJogger.h"
#include "jog/StepTiming.h"
#include "platform/port/PortRouter.h"
#include "platform/scope/TrainFigures.h"

namespace {

constexpr std::uint16_t kLpt1 = 0x378;
constexpr int kWritesPerTrain = 2 * CAxisJogger::kStepsPerJog;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The median gap between the time stamps of the last train.
double MedianSpacing()
{
    return scope::MedianEdgeSpacing(port::Router().Record(kLpt1)->Log(), kWritesPerTrain).value_or(0);
}

void BM_EdgeSpacingEstimatedAgainstRecorded(benchmark::State& state)
{
    port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    const auto loopCount = static_cast<std::uint32_t>(state.range(0));
    CAxisJogger jogger;
    jogger.SelectPort(0);
    std::vector<double> passes;
    std::vector<double> writes;
    std::vector<double> spacings;
    for (auto _ : state) {
        passes.push_back(MeasureNanosecondsPerPass());
        // What an edge costs beyond the wait, as the dialog learns it from a train.
        jogger.SetLoopCount(0);
        jogger.Jog(JogAxis::X, JogDirection::Plus);
        writes.push_back(MedianSpacing());
        jogger.SetLoopCount(loopCount);
        jogger.Jog(JogAxis::X, JogDirection::Plus);
        spacings.push_back(MedianSpacing());
    }
    const double nsPerPass = Median(passes);
    const double nsPerWrite = Median(writes);
    const double estimated = (loopCount * nsPerPass + nsPerWrite) / 1000.0;
    const double recorded = Median(spacings) / 1000.0;
    state.counters["us_estimated"] = estimated;
    state.counters["us_recorded"] = recorded;
    state.counters["ratio"] = recorded / estimated;
    state.counters["ns_per_pass"] = nsPerPass;
    state.counters["ns_per_write"] = nsPerWrite;
}
BENCHMARK(BM_EdgeSpacingEstimatedAgainstRecorded)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(25)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
