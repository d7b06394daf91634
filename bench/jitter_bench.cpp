// Trains at normal priority against the same trains raised to real time by
// the program's own scheduler, in turns, on the simulated port: how far
// each edge spacing strays from its train's median (the jitter), as its
// p99 and maximum over all trains of a side, and the ratio real-time /
// normal. With other work on every core (stress-ng --cpu 2) the p99 ratio
// should stay at or below 0.05 and the maximum's at or below 0.1, or, on a
// virtual machine whose host stalls set the floor, within 1.5 times the
// maximum of bare SCHED_FIFO trains sampled in the same run (max_rt_over_bare;
// they need the right to SCHED_FIFO). Trains the scheduler would not raise
// skip the run with its reason.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <sched.h>

#include <benchmark/benchmark.h>

#include "bench/PairedRun.h"
#include "jog/AxisJogger.h"
#include "jog/StepTiming.h"
#include "platform/port/PortRouter.h"
#include "platform/realtime/TrainScheduler.h"

namespace {

constexpr std::uint16_t kLpt1 = 0x378;
constexpr int kWritesPerTrain = 2 * CAxisJogger::kStepsPerJog;

struct Side {
    std::vector<double> jitterNs;  // every edge of every train
    std::vector<double> trainNs;   // each train's length
};

// The last train's edges: each spacing's distance from the train's median.
void Measure(Side& side)
{
    const port::CWriteLog& log = port::Router().Record(kLpt1)->Log();
    std::vector<double> gaps;
    for (std::uint64_t write = log.Total() - kWritesPerTrain + 1; write < log.Total(); ++write) {
        gaps.push_back(static_cast<double>(log.At(write).ns - log.At(write - 1).ns));
    }
    side.trainNs.push_back(static_cast<double>(log.At(log.Total() - 1).ns - log.At(log.Total() - kWritesPerTrain).ns));
    const double median = MedianOf(gaps);
    for (const double gap : gaps) side.jitterNs.push_back(std::abs(gap - median));
}

double Percentile99(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(values.size())));
    return values[std::max<std::size_t>(rank, 1) - 1];
}

const char* Why(realtime::Priority priority)
{
    switch (priority) {
    case realtime::Priority::Realtime: return "";
    case realtime::Priority::NotPermitted: return "real-time priority is not permitted";
    case realtime::Priority::TooLong: return "the train is too long for real-time priority";
    case realtime::Priority::Refused: return "the broker refused real-time priority";
    case realtime::Priority::Failed: return "the switch to real-time priority failed";
    case realtime::Priority::Cut: return "the train overran its real-time limit";
    case realtime::Priority::Yielded: return "the trains before it took their share of real time";
    case realtime::Priority::TooShort: return "the train is too short to spend a broker request on";
    case realtime::Priority::BrokerSpent: return "the broker's requests are used up for now";
    case realtime::Priority::BrokerSilent: return "the broker does not answer";
    case realtime::Priority::Unchanged: return "the broker said yes but the thread stayed normal";
    }
    return "";
}

void BM_EdgeJitterRealtimeAgainstNormal(benchmark::State& state)
{
    port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    const auto loopCount = static_cast<std::uint32_t>(state.range(0));
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(loopCount);
    jogger.Jog(JogAxis::X, JogDirection::Plus);
    // A simulated write costs well under 100 ns.
    const double expectedNs = kWritesPerTrain * (loopCount * MeasureNanosecondsPerPass() + 100.0);

    Side normal;
    Side raised;
    Side bare;  // SCHED_FIFO set by hand, none of the scheduler's steps: this machine's floor
    std::string skipped;
    int first = 0;  // rotated, so no side always follows another
    realtime::CTrainScheduler scheduler;
    for (auto _ : state) {
        for (int turn = 0; turn < 3; ++turn) {
            switch ((turn + first) % 3) {
            case 0: {
                const realtime::CRaisedTrain train = scheduler.Raise(expectedNs);
                jogger.Jog(JogAxis::X, JogDirection::Plus);
                if (train.Run().priority != realtime::Priority::Realtime) skipped = Why(train.Run().priority);
                Measure(raised);
                break;
            }
            case 1:
                jogger.Jog(JogAxis::X, JogDirection::Plus);
                Measure(normal);
                break;
            default: {
                const sched_param fifo{realtime::CTrainScheduler::kLevel};
                const sched_param other{0};
                if (sched_setscheduler(0, SCHED_FIFO, &fifo) != 0) break;
                jogger.Jog(JogAxis::X, JogDirection::Plus);
                sched_setscheduler(0, SCHED_OTHER, &other);
                Measure(bare);
                break;
            }
            }
        }
        first = (first + 1) % 3;
        if (!skipped.empty()) break;
    }
    if (!skipped.empty()) {
        state.SkipWithError(skipped.c_str());
        return;
    }
    const double p99Normal = Percentile99(normal.jitterNs);
    const double p99Raised = Percentile99(raised.jitterNs);
    const double maxNormal = *std::max_element(normal.jitterNs.begin(), normal.jitterNs.end());
    const double maxRaised = *std::max_element(raised.jitterNs.begin(), raised.jitterNs.end());
    state.counters["us_p99_normal"] = p99Normal / 1e3;
    state.counters["us_p99_rt"] = p99Raised / 1e3;
    state.counters["p99_ratio"] = p99Normal > 0 ? p99Raised / p99Normal : 0;
    state.counters["us_max_normal"] = maxNormal / 1e3;
    state.counters["us_max_rt"] = maxRaised / 1e3;
    state.counters["max_ratio"] = maxNormal > 0 ? maxRaised / maxNormal : 0;
    if (!bare.jitterNs.empty()) {
        const double maxBare = *std::max_element(bare.jitterNs.begin(), bare.jitterNs.end());
        state.counters["us_max_bare"] = maxBare / 1e3;
        state.counters["us_p99_bare"] = Percentile99(bare.jitterNs) / 1e3;
        state.counters["max_rt_over_bare"] = maxBare > 0 ? maxRaised / maxBare : 0;
    }
    state.counters["ms_train_normal"] = MedianOf(normal.trainNs) / 1e6;
    state.counters["ms_train_rt"] = MedianOf(raised.trainNs) / 1e6;
}
BENCHMARK(BM_EdgeJitterRealtimeAgainstNormal)->Arg(0)->Arg(10000)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EdgeJitterRealtimeAgainstNormal)->Arg(200000)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
