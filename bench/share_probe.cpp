// What queued trains leave to the rest of the desktop: a normal-priority
// probe spins beside the program's own train path (the engine on the
// simulated port, each train told to the priority observer as the dialog
// tells it) and notes every moment it was kept off the processor. Run both
// on one CPU to see what a one-core machine sees:
//
//   sudo taskset -c 1 build/bench/share_probe            # 25 trains of 0.4 s
//   sudo taskset -c 1 build/bench/share_probe 25 20      # 25 trains of 20 ms
//
// As root the trains may run at SCHED_FIFO. It prints the probe's longest
// gap, its time in gaps over 50 ms, the smallest share it got of any second
// (windows stepped by 10 ms) and how many trains ran in real time.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "jog/AxisJogger.h"
#include "jog/StepTiming.h"
#include "platform/port/PortRouter.h"
#include "platform/realtime/TrainPriority.h"

namespace {

constexpr int kWrites = 2 * CAxisJogger::kStepsPerJog;
// Shorter stalls are the scheduler's ordinary slicing; they are counted as running.
constexpr std::int64_t kNoticedGapNs = 200'000;
constexpr std::size_t kMaxGaps = 1 << 20;

std::int64_t Now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time.tv_sec * 1'000'000'000LL + time.tv_nsec;
}

struct Gap {
    std::int64_t start;
    std::int64_t end;
};

// Shared with the probe's process.
struct Shared {
    std::atomic<bool> ready{false};
    std::atomic<bool> done{false};
    std::atomic<std::size_t> gaps{0};
    Gap gap[kMaxGaps];
};

[[noreturn]] void Probe(Shared& shared)
{
    std::int64_t last = Now();
    shared.ready = true;
    while (!shared.done.load(std::memory_order_relaxed)) {
        const std::int64_t now = Now();
        if (now - last > kNoticedGapNs) {
            const std::size_t index = shared.gaps.load(std::memory_order_relaxed);
            if (index < kMaxGaps) {
                shared.gap[index] = {last, now};
                shared.gaps.store(index + 1, std::memory_order_release);
            }
        }
        last = now;
    }
    _exit(0);
}

// The probe's time off the processor within [from, to).
std::int64_t Lost(const std::vector<Gap>& gaps, std::int64_t from, std::int64_t to)
{
    std::int64_t lost = 0;
    for (const Gap& gap : gaps) lost += std::max<std::int64_t>(0, std::min(gap.end, to) - std::max(gap.start, from));
    return lost;
}

}  // namespace

int main(int argc, char** argv)
{
    const int trains = argc > 1 ? std::atoi(argv[1]) : 25;
    const double trainMs = argc > 2 ? std::atof(argv[2]) : 400;

    port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    const double nsPerPass = MeasureNanosecondsPerPass();
    const auto loopCount = static_cast<std::uint32_t>(trainMs * 1e6 / kWrites / nsPerPass);
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(0);
    jogger.Jog(JogAxis::X, JogDirection::Plus);  // the port is reached before the probe starts
    jogger.SetLoopCount(loopCount);

    void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        std::perror("share_probe: mmap");
        return 1;
    }
    auto* shared = new (memory) Shared;
    const pid_t child = fork();
    if (child < 0) {
        std::perror("share_probe: fork");
        return 1;
    }
    if (child == 0) Probe(*shared);
    while (!shared->ready) usleep(1000);

    realtime::CTrainPriority priority;
    int raised = 0;
    const std::int64_t start = Now();
    for (int train = 0; train < trains; ++train) {
        priority.BeforeTrain({0x378, kWrites, kWrites * (loopCount * nsPerPass + 100.0)});
        jogger.Jog(JogAxis::X, JogDirection::Plus);
        priority.AfterTrain({0x378, kWrites, TrainEnd::Complete});
        if (priority.LastRun() && priority.LastRun()->priority == realtime::Priority::Realtime) ++raised;
    }
    const std::int64_t end = Now();
    shared->done = true;
    waitpid(child, nullptr, 0);

    std::vector<Gap> gaps(shared->gap, shared->gap + shared->gaps.load(std::memory_order_acquire));
    std::int64_t longest = 0;
    std::int64_t inLongGaps = 0;
    for (const Gap& gap : gaps) {
        longest = std::max(longest, gap.end - gap.start);
        if (gap.end - gap.start > 50'000'000) inLongGaps += gap.end - gap.start;
    }
    constexpr std::int64_t kSecond = 1'000'000'000;
    double leastShare = 1;
    for (std::int64_t from = start; from + kSecond <= end; from += 10'000'000) {
        leastShare = std::min(leastShare, 1.0 - static_cast<double>(Lost(gaps, from, from + kSecond)) / kSecond);
    }
    std::printf("trains: %d of %.0f ms (loop count %u), %d in real time, %.2f s in all\n", trains, trainMs, loopCount,
                raised, static_cast<double>(end - start) / 1e9);
    std::printf("probe: longest gap %.1f ms, %.2f s in gaps over 50 ms, least share of any second %.0f %%\n",
                static_cast<double>(longest) / 1e6, static_cast<double>(inLongGaps) / 1e9, 100 * leastShare);
    return 0;
}
