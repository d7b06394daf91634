// Trains at normal priority against the same trains raised to real time by
// the program's own scheduler, in turns, on the simulated port: how far
// each edge spacing strays from its train's median (the jitter), as its
// p99 and maximum over all trains of a side, and the ratio real-time /
// normal. With other work on every core (stress-ng --cpu 2) the p99 ratio
// should stay at or below 0.05 and the maximum's at or below 0.1, or, on a
// virtual machine whose host stalls set the floor, within 1.5 times the
// maximum of bare real-time trains sampled in the same run. Trains the
// scheduler would not raise skip the run with its reason.
//
// Two runs, for the two ways a train is raised:
// - by the process itself (it needs CAP_SYS_NICE or an RLIMIT_RTPRIO above
//   zero): SCHED_FIFO, against bare SCHED_FIFO trains (max_rt_over_bare);
// - by RealtimeKit, for a process that may not raise itself: SCHED_RR,
//   against bare trains that the broker raised without any step of the
//   scheduler (max_broker_over_bare). Each raised train, bare or not, is one
//   request, so a broker with a desktop's limit (25 in 20 s) is used up at
//   once: tools/rtkit-bus.sh runs the bench as an ordinary user beside a
//   private broker that answers them all. Its trains are meant to last 8
//   and 40 ms: above the 3 ms the scheduler spends a request on, within
//   half of three quarters of the broker's 200 ms RLIMIT_RTTIME.
// Each run skips with its reason where its way is closed to the process.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "bench/PairedRun.h"
#include "jog/AxisJogger.h"
#include "jog/StepTiming.h"
#include "platform/port/PortRouter.h"
#include "platform/realtime/TrainScheduler.h"
#include "platform/realtimekit/RealtimeKit.h"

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

// A simulated write costs well under 100 ns.
constexpr double kWriteNs = 100.0;

// The jogger on the simulated port (the caller's router) after one train; returns a train's expected length.
double StartJogger(CAxisJogger& jogger, std::uint32_t loopCount, double nsPerPass)
{
    jogger.SelectPort(0);
    jogger.SetLoopCount(loopCount);
    jogger.Jog(JogAxis::X, JogDirection::Plus);
    return kWritesPerTrain * (loopCount * nsPerPass + kWriteNs);
}

struct Sides {
    Side normal;
    Side raised;
    Side bare;  // raised with none of the scheduler's steps: the floor of the way raised
};

// Trains of each side in turns, rotated so that no side always follows
// another. `raise` and `bare` each run one train of their side and measure
// it; they return why they could not, which ends the run.
template <typename Raise, typename Bare>
std::string RunInTurns(benchmark::State& state, CAxisJogger& jogger, Sides& sides, Raise raise, Bare bare)
{
    std::string skipped;
    int first = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < 3 && skipped.empty(); ++turn) {
            switch ((turn + first) % 3) {
            case 0: skipped = raise(sides.raised); break;
            case 1:
                jogger.Jog(JogAxis::X, JogDirection::Plus);
                Measure(sides.normal);
                break;
            default: skipped = bare(sides.bare); break;
            }
        }
        first = (first + 1) % 3;
        if (!skipped.empty()) break;
    }
    return skipped;
}

// The counters' names of one way to real time.
struct Counters {
    const char* p99;
    const char* p99Ratio;
    const char* max;
    const char* maxRatio;
    const char* maxBare;
    const char* p99Bare;
    const char* overBare;
    const char* train;
};

// The run's figures, or why it was skipped.
void Report(benchmark::State& state, const std::string& skipped, const Sides& sides, const Counters& names)
{
    if (!skipped.empty()) {
        state.SkipWithError(skipped.c_str());
        return;
    }
    const double p99Normal = Percentile99(sides.normal.jitterNs);
    const double p99Raised = Percentile99(sides.raised.jitterNs);
    const double maxNormal = *std::max_element(sides.normal.jitterNs.begin(), sides.normal.jitterNs.end());
    const double maxRaised = *std::max_element(sides.raised.jitterNs.begin(), sides.raised.jitterNs.end());
    state.counters["us_p99_normal"] = p99Normal / 1e3;
    state.counters[names.p99] = p99Raised / 1e3;
    state.counters[names.p99Ratio] = p99Normal > 0 ? p99Raised / p99Normal : 0;
    state.counters["us_max_normal"] = maxNormal / 1e3;
    state.counters[names.max] = maxRaised / 1e3;
    state.counters[names.maxRatio] = maxNormal > 0 ? maxRaised / maxNormal : 0;
    if (!sides.bare.jitterNs.empty()) {
        const double maxBare = *std::max_element(sides.bare.jitterNs.begin(), sides.bare.jitterNs.end());
        state.counters[names.maxBare] = maxBare / 1e3;
        state.counters[names.p99Bare] = Percentile99(sides.bare.jitterNs) / 1e3;
        state.counters[names.overBare] = maxBare > 0 ? maxRaised / maxBare : 0;
    }
    state.counters["ms_train_normal"] = MedianOf(sides.normal.trainNs) / 1e6;
    state.counters[names.train] = MedianOf(sides.raised.trainNs) / 1e6;
}

void BM_EdgeJitterRealtimeAgainstNormal(benchmark::State& state)
{
    const auto loopCount = static_cast<std::uint32_t>(state.range(0));
    CAxisJogger jogger;
    const port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    const double expectedNs = StartJogger(jogger, loopCount, MeasureNanosecondsPerPass());

    Sides sides;
    realtime::CTrainScheduler scheduler;
    const std::string skipped = RunInTurns(
        state, jogger, sides,
        [&](Side& raised) {
            const realtime::CRaisedTrain train = scheduler.Raise(expectedNs);
            jogger.Jog(JogAxis::X, JogDirection::Plus);
            Measure(raised);
            return std::string(train.Run().priority == realtime::Priority::Realtime ? "" : Why(train.Run().priority));
        },
        [&](Side& bare) {
            // SCHED_FIFO set by hand, where this process may.
            const sched_param fifo{realtime::CTrainScheduler::kLevel};
            const sched_param other{0};
            if (sched_setscheduler(0, SCHED_FIFO, &fifo) != 0) return std::string();
            jogger.Jog(JogAxis::X, JogDirection::Plus);
            sched_setscheduler(0, SCHED_OTHER, &other);
            Measure(bare);
            return std::string();
        });
    Report(state, skipped, sides,
           {"us_p99_rt", "p99_ratio", "us_max_rt", "max_ratio", "us_max_bare", "us_p99_bare", "max_rt_over_bare",
            "ms_train_rt"});
}
BENCHMARK(BM_EdgeJitterRealtimeAgainstNormal)->Arg(0)->Arg(10000)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EdgeJitterRealtimeAgainstNormal)->Arg(200000)->Iterations(50)->Unit(benchmark::kMillisecond);

// A thread the broker raised goes back to normal keeping SCHED_RESET_ON_FORK,
// which only a privileged thread may clear. It naps as a real-time thread
// first, so that the next train's RLIMIT_RTTIME count starts afresh: the
// scheduler naps only where its count of the trains could reach the limit,
// this side keeps no count and naps each time, outside the measured train.
void LowerFromBroker()
{
    const timespec nap{0, 100'000};
    nanosleep(&nap, nullptr);
    const sched_param other{0};
    if (sched_setscheduler(0, SCHED_OTHER, &other) != 0) sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &other);
}

bool RunsRealtime()
{
    const int policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
    return policy == SCHED_RR || policy == SCHED_FIFO;
}

// Why the broker's way is closed to this process, or "".
std::string BrokerClosed(realtime::CRealtimeKit& broker, double expectedNs)
{
    realtime::CTrainScheduler own;
    if (own.Raise(expectedNs).Run().priority == realtime::Priority::Realtime) {
        return "this process may raise itself, so its scheduler does not ask the broker "
               "(run it as an ordinary user: tools/rtkit-bus.sh)";
    }
    std::string error;
    if (!broker.Limits(error)) return "no broker is reachable: " + error;
    return "";
}

std::string WhyNot(const realtime::TrainRun& run)
{
    std::string why = Why(run.priority);
    if (!run.detail.empty()) why += " (" + run.detail + ")";
    return why;
}

// The same as above through the broker; the argument is the trains' length in ms.
void BM_EdgeJitterBrokerAgainstNormal(benchmark::State& state)
{
    const double nsPerPass = MeasureNanosecondsPerPass();
    const double trainNs = static_cast<double>(state.range(0)) * 1e6;
    const auto loopCount = static_cast<std::uint32_t>(std::max(0.0, (trainNs / kWritesPerTrain - kWriteNs) / nsPerPass));
    CAxisJogger jogger;
    const port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    const double expectedNs = StartJogger(jogger, loopCount, nsPerPass);

    realtime::CRealtimeKit broker;
    std::string skipped = BrokerClosed(broker, expectedNs);
    if (!skipped.empty()) {
        state.SkipWithError(skipped.c_str());
        return;
    }
    std::string error;
    const realtime::BrokerLimits limits = *broker.Limits(error);
    const int level = std::min(realtime::CTrainScheduler::kLevel, limits.maxLevel);
    // The broker grants only to a process whose RLIMIT_RTTIME is within its
    // own; the scheduler would set this too, but the bare side may come first.
    const auto hardUs = static_cast<rlim_t>(limits.rtTimeUsecMax);
    const rlimit rtTime{static_cast<rlim_t>(realtime::CTrainScheduler::kSoftOfHard * static_cast<double>(hardUs)), hardUs};
    if (setrlimit(RLIMIT_RTTIME, &rtTime) != 0) {
        state.SkipWithError("cannot set RLIMIT_RTTIME within the broker's limit");
        return;
    }

    Sides sides;
    realtime::CTrainScheduler scheduler(realtime::KernelRealtime(), &broker);
    skipped = RunInTurns(
        state, jogger, sides,
        [&](Side& raised) {
            const realtime::CRaisedTrain train = scheduler.Raise(expectedNs);
            jogger.Jog(JogAxis::X, JogDirection::Plus);
            Measure(raised);
            return train.Run().priority == realtime::Priority::Realtime ? std::string() : WhyNot(train.Run());
        },
        [&](Side& bare) {
            // Raised by the broker alone.
            const realtime::BrokerAnswer answer = broker.MakeThreadRealtime(gettid(), level);
            if (answer.kind != realtime::BrokerAnswer::Granted || !RunsRealtime()) {
                LowerFromBroker();
                std::string why = "the broker did not raise a bare train";
                if (!answer.detail.empty()) why += " (" + answer.detail + ")";
                return why;
            }
            jogger.Jog(JogAxis::X, JogDirection::Plus);
            LowerFromBroker();
            Measure(bare);
            return std::string();
        });
    Report(state, skipped, sides,
           {"us_p99_broker", "p99_ratio_broker", "us_max_broker", "max_ratio_broker", "us_max_bare_broker",
            "us_p99_bare_broker", "max_broker_over_bare", "ms_train_broker"});
}
BENCHMARK(BM_EdgeJitterBrokerAgainstNormal)->Arg(8)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EdgeJitterBrokerAgainstNormal)->Arg(40)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Qt's D-Bus, which asks the broker, wants an application object.
    QCoreApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
