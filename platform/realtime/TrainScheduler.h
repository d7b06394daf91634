#pragma once

#include <cstdint>

#include <sched.h>

#include "platform/realtime/RealtimeBroker.h"
#include "platform/realtime/RealtimeCalls.h"
#include "platform/realtime/TrainRun.h"

namespace realtime {

class CTrainScheduler;

// A train's priority while it runs: raised (or not) when made, put back
// when destroyed, however the train ended.
class CRaisedTrain {
public:
    CRaisedTrain(CRaisedTrain&& other) noexcept;
    CRaisedTrain& operator=(CRaisedTrain&&) = delete;
    CRaisedTrain(const CRaisedTrain&) = delete;
    ~CRaisedTrain();

    // Puts the thread back as it was and records the run; once.
    void Restore();
    const TrainRun& Run() const { return m_run; }

private:
    friend class CTrainScheduler;
    CRaisedTrain(const RealtimeCalls* calls, TrainRun run, double* chargedUs, int* policyAfter)
        : m_calls(calls), m_run(std::move(run)), m_pChargedUs(chargedUs), m_pPolicyAfter(policyAfter)
    {
    }

    const RealtimeCalls* m_calls;
    TrainRun m_run;
    double* m_pChargedUs;  // the scheduler's, charged with the train's time once it is put back
    int* m_pPolicyAfter;   // the scheduler's note of the thread's policy, told what it was put back to
    std::int64_t m_raisedNs = 0;
    bool m_raised = false;
    bool m_done = false;
    int m_policy = SCHED_OTHER;
    sched_param m_param{};
};

// Decides whether a train may run in real time and raises its thread.
//
// A train runs real-time only when the process may (CAP_SYS_NICE or an
// RLIMIT_RTPRIO above zero) or the broker grants it, and only when its
// expected length fits twice into what a real-time thread may take in one
// go: the kernel's throttling (sched_rt_runtime_us of each
// sched_rt_period_us), RLIMIT_RTTIME and the broker's limit. The margin
// covers an estimate that is off by half; beyond it RLIMIT_RTTIME's soft
// limit, which is always set for the train and kept well below the hard
// one (where the kernel kills), sends SIGXCPU, and the handler lowers the
// thread to normal priority.
//
// The kernel counts RLIMIT_RTTIME on from train to train and starts again
// only when a thread sleeps at a real-time policy. So a raised train naps
// before its first write where the trains since the last nap, with this one
// at twice its length, could reach the limit: queued short trains nap once
// in many, not each.
//
// The broker's requests are few (RealtimeKit: 25 per user in 20 s, shared
// with the sound server), so it is not asked for a train too short to be
// preempted, and not at all for a while after it said its requests are used
// up or did not answer; its yes is checked with the kernel.
class CTrainScheduler {
public:
    // The priority of a raised train: above every normal thread, below the
    // kernel's interrupt threads (50), so the machine keeps its input.
    static constexpr int kLevel = 20;
    // The soft RLIMIT_RTTIME's share of a hard one.
    static constexpr double kSoftOfHard = 0.75;
    // Below a scheduler slice a train is rarely preempted: not worth a request.
    static constexpr double kWorthAskingNs = 3e6;
    // How long the broker is left alone after it said its requests are used
    // up, and after it did not answer.
    static constexpr std::int64_t kBusyPauseNs = 5'000'000'000;
    static constexpr std::int64_t kSilentPauseNs = 60'000'000'000;
    // How long the kernel's real-time throttling, as read, is taken to hold:
    // a change by sysctl is seen within a second, and queued trains do not
    // read two /proc files each. So long hold too the thread's policy and
    // RLIMIT_RTTIME, which only a neighbour (chrt, prlimit) changes.
    static constexpr std::int64_t kThrottlingHoldsNs = 1'000'000'000;
    // What a raised train may add to the kernel's count beyond its length:
    // a tick that falls in it counts whole, and a tick is 10 ms at HZ = 100.
    static constexpr double kTickUs = 10'000;

    explicit CTrainScheduler(const RealtimeCalls& calls = KernelRealtime(), CRealtimeBroker* broker = nullptr);

    // expectedNs: the train's length at normal speed, from the measured pass time.
    CRaisedTrain Raise(double expectedNs);

private:
    struct Throttling {
        long long periodUs = 0;
        long long runtimeUs = -1;  // -1: not throttled
        std::int64_t readNs = 0;
        bool read = false;
        int rtPrio = kLevel;  // kLevel, or RLIMIT_RTPRIO's soft limit below it
    };
    // The process's RLIMIT_RTTIME as read (error: getrlimit's errno), and
    // as set since.
    struct RtTime {
        rlimit limit{};
        int error = 0;
        std::int64_t readNs = 0;
        bool read = false;
    };
    // The thread's policy and priority between trains; policy -1: unknown.
    struct ThreadScheduling {
        pid_t thread = 0;
        int policy = -1;
        sched_param param{};
        std::int64_t readNs = 0;
    };
    // The kernel's sched_rt_period_us and sched_rt_runtime_us, and
    // RLIMIT_RTPRIO (which only a privileged neighbour changes), read again
    // once kThrottlingHoldsNs have passed.
    const Throttling& KernelThrottling(std::int64_t now);
    // RLIMIT_RTTIME, read again once kThrottlingHoldsNs have passed or a read failed.
    RtTime& RealtimeTimeLimit(std::int64_t now);
    // The calling thread's policy and priority into the train, read again
    // once kThrottlingHoldsNs have passed; false with errno set where the
    // kernel did not tell them.
    bool ThreadBefore(std::int64_t now, pid_t thread, CRaisedTrain& train);
    bool BoundRealtimeTime(long long softUs, long long hardUs, TrainRun& run, RtTime& rtTime);
    void RaiseByBroker(CRaisedTrain& train, double allowanceUs, int level, RtTime& rtTime);
    // The train is raised: it naps first where the count could reach `allowanceUs`.
    void NapIfDue(CRaisedTrain& train, double allowanceUs);
    // The broker is not asked until `untilNs`; trains meanwhile get `run`.
    void PauseBroker(std::int64_t forNs, const TrainRun& run);

    const RealtimeCalls* m_calls;
    CRealtimeBroker* m_pBroker;
    bool m_bHandlerInstalled = false;
    std::int64_t m_brokerPausedUntilNs = 0;
    TrainRun m_brokerPausedRun;
    Throttling m_throttling;
    RtTime m_rtTime;
    ThreadScheduling m_thread;
    // At most what the kernel has counted of RLIMIT_RTTIME since the last nap.
    double m_chargedUs = 0;
};

}  // namespace realtime
