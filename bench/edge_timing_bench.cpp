// The edge spacing a loop count should give, as the dialog's tooltip tells
// it, against the spacing the simulated port records: the median gap
// between its time stamps. They should agree within 10 % (ratio 0.90 to
// 1.10). The tooltip's figure is what CStepTiming learns from the trains
// before: one at loop count 0 (the write) and one at half the count (the
// pass). Its first guess is taken as twice the pass measured now, standing
// for a processor whose speed changed since the program started, which is
// what the learning is for: a learner that kept its first guess shows as a
// ratio near 0.5. Each iteration measures and learns afresh, the trains one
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
    std::vector<double> estimates;
    std::vector<double> spacings;
    std::vector<double> writes;
    const auto train = [&](std::uint32_t count) {
        jogger.SetLoopCount(count);
        jogger.Jog(JogAxis::X, JogDirection::Plus);
        return MedianSpacing();
    };
    for (auto _ : state) {
        CStepTiming timing(2 * MeasureNanosecondsPerPass());
        const double writeNs = train(0);
        timing.Learn(0, writeNs);
        timing.Learn(loopCount / 2, train(loopCount / 2));
        estimates.push_back(timing.EdgeNs(loopCount));
        writes.push_back(writeNs);
        spacings.push_back(train(loopCount));
    }
    const double estimated = Median(estimates) / 1000.0;
    const double recorded = Median(spacings) / 1000.0;
    state.counters["us_estimated"] = estimated;
    state.counters["us_recorded"] = recorded;
    state.counters["ratio"] = recorded / estimated;
    state.counters["ns_per_write"] = Median(writes);
}
BENCHMARK(BM_EdgeSpacingEstimatedAgainstRecorded)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(25)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
