/*
 * Works out whether a train fits the real-time limits, switches the calling thread to SCHED_FIFO
 * or has the broker raise it, and hands back an object that undoes the switch. Raise goes through
 * a chain of checks, and one that fails writes its reason into the run and returns the train
 * unraised. Restore charges the time used to the scheduler, and the next Raise decides from that
 * sum whether to nap. One set of atomics links the raised thread to the signal handler, so a train
 * must be restored before the next is raised.
 */
#include "platform/realtime/TrainScheduler.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <utility>

namespace realtime {
namespace {

// Where the kernel does not throttle (sched_rt_runtime_us = -1), a train
// keeps to its usual share of the period all the same.
constexpr double kUnthrottledShare = 0.95;
constexpr double kDefaultPeriodUs = 1e6;
// An estimate off by this factor still ends before the time limit.
constexpr double kMargin = 2.0;
// A real-time thread's RLIMIT_RTTIME count starts again only when it wakes
// from a sleep as a real-time thread: without this nap, trains with the
// event loop between them would add up until the limit kills.
constexpr timespec kNap{0, 100'000};
// The length of kNap in microseconds, from which the count starts again after a nap.
constexpr double kNapUs = 100;

// The raised thread, for the SIGXCPU handler; 0 between trains.
std::atomic<pid_t> g_trainThread{0};
std::atomic<bool> g_cut{false};
// A signal handler gets no context argument, so the call table reaches it through here.
std::atomic<const RealtimeCalls*> g_calls{nullptr};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// The policy the thread was put back to, or -1.
int LowerToNormal(const RealtimeCalls& calls, pid_t thread, int policy, const sched_param& param)
{
    if (calls.setScheduler(thread, policy, &param) == 0) return policy;
    // A broker's thread keeps SCHED_RESET_ON_FORK, which only a privileged
    // thread may clear.
    if (errno != EPERM) return -1;
    // The flag stays in the returned policy, so the scheduler's note matches the kernel and the
    // next train is put back at the first try.
    policy |= SCHED_RESET_ON_FORK;
    return calls.setScheduler(thread, policy, &param) == 0 ? policy : -1;
}

// The train overran its time limit: it goes on at normal priority.
void OnTimeLimit(int signal)
{
    // The handler can interrupt code between a failed call and its look at errno.
    const int savedErrno = errno;
    const pid_t thread = g_trainThread.load();
    const RealtimeCalls* calls = g_calls.load();
    if (thread == 0 || !calls) {
        // Not ours (RLIMIT_CPU): what the signal would have done.
        std::signal(signal, SIG_DFL);
        // The signal is blocked while its handler runs, so this one is delivered on return, and
        // its default action ends the process.
        std::raise(signal);
        return;
    }
    // SCHED_OTHER accepts priority 0 only. The thread is named by its id because the signal may be
    // handled on another thread.
    const sched_param normal{};
    LowerToNormal(*calls, thread, SCHED_OTHER, normal);
    g_cut = true;
    errno = savedErrno;
}

// Infinity becomes -1, which would compare as smaller than any bound, so callers test for
// RLIM_INFINITY first.
long long Unlimited(rlim_t value) { return value == RLIM_INFINITY ? -1 : static_cast<long long>(value); }

}  // namespace

CRaisedTrain::CRaisedTrain(CRaisedTrain&& other) noexcept
    : m_calls(other.m_calls)
    , m_run(std::move(other.m_run))
    , m_pChargedUs(other.m_pChargedUs)
    , m_pPolicyAfter(other.m_pPolicyAfter)
    , m_raisedNs(other.m_raisedNs)
    , m_raised(other.m_raised)
    , m_done(other.m_done)
    , m_policy(other.m_policy)
    , m_param(other.m_param)
{
    // Only the new object may put the thread back; the destructor of the old one now does nothing.
    other.m_done = true;
}

CRaisedTrain::~CRaisedTrain() { Restore(); }

void CRaisedTrain::Restore()
{
    if (m_done) return;
    m_done = true;
    if (m_raised) {
        // The next train need not ask the kernel what this one set.
        *m_pPolicyAfter = LowerToNormal(*m_calls, 0, m_policy, m_param);
        *m_pChargedUs += static_cast<double>(m_calls->now() - m_raisedNs) / 1e3 + CTrainScheduler::kTickUs;
        // Cleared only after the thread is lowered: a SIGXCPU that found 0 here while the train
        // was still raised would end the process.
        g_trainThread = 0;
        if (g_cut.exchange(false)) m_run.priority = Priority::Cut;
    }
}

// Both are kept as pointers, so the call table and the broker must outlive the scheduler.
CTrainScheduler::CTrainScheduler(const RealtimeCalls& calls, CRealtimeBroker* broker)
    : m_calls(&calls)
    , m_pBroker(broker)
{
}

bool CTrainScheduler::BoundRealtimeTime(long long softUs, long long hardUs, TrainRun& run, RtTime& rtTime)
{
    if (rtTime.error) {
        run.priority = Priority::Failed;
        run.error = rtTime.error;
        return false;
    }
    const rlimit limit = rtTime.limit;
    rlimit bounded = limit;
    // A negative hardUs leaves the hard limit alone. Lowering it is one-way for a process without
    // privileges, so only the broker's path does it.
    if (hardUs >= 0 && (limit.rlim_max == RLIM_INFINITY || Unlimited(limit.rlim_max) > hardUs)) {
        bounded.rlim_max = static_cast<rlim_t>(hardUs);
    }
    // The soft limit is only ever lowered here; a smaller one already in place stays.
    if (limit.rlim_cur == RLIM_INFINITY || Unlimited(limit.rlim_cur) > softUs) {
        bounded.rlim_cur = static_cast<rlim_t>(softUs);
    }
    // setrlimit rejects a soft limit above the hard one.
    bounded.rlim_cur = std::min(bounded.rlim_cur, bounded.rlim_max);
    if ((bounded.rlim_cur != limit.rlim_cur || bounded.rlim_max != limit.rlim_max)
        && m_calls->setLimit(RLIMIT_RTTIME, &bounded) != 0) {
        run.priority = Priority::Failed;
        run.error = errno;
        return false;
    }
    // This updates the scheduler's cached copy, so the next train finds the bounds in place and
    // skips the system call.
    rtTime.limit = bounded;
    if (!m_bHandlerInstalled) {
        // Set before the handler is installed, because the handler treats a null table as a signal
        // that is not its own.
        g_calls = m_calls;
        if (m_calls->onSignal(SIGXCPU, &OnTimeLimit) != 0) {
            run.priority = Priority::Failed;
            run.error = errno;
            return false;
        }
        m_bHandlerInstalled = true;
    }
    return true;
}

const CTrainScheduler::Throttling& CTrainScheduler::KernelThrottling(std::int64_t now)
{
    if (m_throttling.read && now - m_throttling.readNs < kThrottlingHoldsNs) return m_throttling;
    Throttling& read = m_throttling;
    read = {0, -1, now, true};
    if (m_calls->readNumber(kRtPeriodFile, &read.periodUs) != 0 || read.periodUs <= 0) {
        read.periodUs = static_cast<long long>(kDefaultPeriodUs);
    }
    if (m_calls->readNumber(kRtRuntimeFile, &read.runtimeUs) != 0) read.runtimeUs = -1;
    rlimit rtPrio{};
    // A limit of 10 gives level 10 and one of 50 gives kLevel, 20. Zero or unlimited keeps kLevel,
    // since the switch may still be allowed by capability.
    if (m_calls->getLimit(RLIMIT_RTPRIO, &rtPrio) == 0 && rtPrio.rlim_cur != RLIM_INFINITY && rtPrio.rlim_cur > 0) {
        read.rtPrio = static_cast<int>(std::min<rlim_t>(rtPrio.rlim_cur, kLevel));
    }
    return read;
}

CTrainScheduler::RtTime& CTrainScheduler::RealtimeTimeLimit(std::int64_t now)
{
    if (m_rtTime.read && !m_rtTime.error && now - m_rtTime.readNs < kThrottlingHoldsNs) return m_rtTime;
    m_rtTime = {{}, 0, now, true};
    if (m_calls->getLimit(RLIMIT_RTTIME, &m_rtTime.limit) != 0) m_rtTime.error = errno;
    return m_rtTime;
}

bool CTrainScheduler::ThreadBefore(std::int64_t now, pid_t thread, CRaisedTrain& train)
{
    ThreadScheduling& known = m_thread;
    // The policy is -1 before the first read and after a put-back that failed, so the kernel is
    // asked again then.
    if (known.policy < 0 || known.thread != thread || now - known.readNs >= kThrottlingHoldsNs) {
        known.policy = m_calls->getScheduler(0);
        if (known.policy < 0) return false;
        if (m_calls->getParam(0, &known.param) != 0) {
            known.policy = -1;
            return false;
        }
        known.thread = thread;
        known.readNs = now;
    }
    train.m_policy = known.policy;
    train.m_param = known.param;
    return true;
}

void CTrainScheduler::NapIfDue(CRaisedTrain& train, double allowanceUs)
{
    train.m_raised = true;
    // With 950,000 µs allowed, a 20 ms train counts as 40,000 here and naps once the charge
    // exceeds 910,000. Each such train is charged about 30,000 (its length and a tick), so from
    // zero the 32nd is the first to nap.
    if (m_chargedUs + kMargin * train.m_run.expectedNs / 1e3 > allowanceUs) {
        m_calls->sleep(&kNap);
        m_chargedUs = kNapUs;
    }
    // Read after the nap, which is already in the count, so that Restore charges the train's time
    // alone.
    train.m_raisedNs = m_calls->now();
}

CRaisedTrain CTrainScheduler::Raise(double expectedNs)
{
    // The train points into this scheduler, which must therefore outlive it and stay where it is.
    CRaisedTrain train(m_calls, TrainRun{}, &m_chargedUs, &m_thread.policy);
    TrainRun& run = train.m_run;
    run.expectedNs = expectedNs;
    const std::int64_t now = m_calls->now();

    // What a real-time thread may take in one go, in microseconds.
    const Throttling& throttling = KernelThrottling(now);
    const long long runtimeUs = throttling.runtimeUs;
    const long long periodUs = throttling.periodUs;
    if (runtimeUs == 0) {
        run.priority = Priority::NotPermitted;
        run.detail = "sched_rt_runtime_us = 0";
        return train;
    }
    double allowanceUs = runtimeUs > 0 ? runtimeUs : kUnthrottledShare * periodUs;
    run.limitOwner = LimitOwner::Kernel;
    // The train's bounds are set from the same figure.
    RtTime& rtTimeNow = RealtimeTimeLimit(now);
    // A failed read does not stop the train here; BoundRealtimeTime reports it as Failed further
    // on.
    if (!rtTimeNow.error) {
        const rlimit& rtTime = rtTimeNow.limit;
        double softUs = rtTime.rlim_cur == RLIM_INFINITY ? allowanceUs : static_cast<double>(rtTime.rlim_cur);
        // A limits file may set soft == hard: the train keeps to a soft limit below it.
        if (rtTime.rlim_max != RLIM_INFINITY) softUs = std::min(softUs, kSoftOfHard * static_cast<double>(rtTime.rlim_max));
        if (softUs < allowanceUs) {
            allowanceUs = softUs;
            run.limitOwner = LimitOwner::Process;
        }
    }
    // An allowance of 950,000 µs admits trains up to 475 ms.
    run.limitNs = allowanceUs * 1e3 / kMargin;
    // Written as a negation so that a NaN length is also too long.
    if (!(expectedNs <= run.limitNs)) {
        run.priority = Priority::TooLong;
        return train;
    }

    int level = throttling.rtPrio;
    const pid_t thread = m_calls->threadId();
    if (!ThreadBefore(now, thread, train)) {
        run.priority = Priority::Failed;
        run.error = errno;
        return train;
    }
    // The limit and its handler must be in place before the thread is raised.
    if (!BoundRealtimeTime(static_cast<long long>(allowanceUs), -1, run, rtTimeNow)) return train;

    const sched_param param{level};
    // Published before the switch, so the handler knows the thread from its first real-time
    // moment.
    g_trainThread = thread;
    if (m_calls->setScheduler(0, SCHED_FIFO, &param) == 0) {
        run = {Priority::Realtime, SCHED_FIFO, level, false, expectedNs, run.limitNs, run.limitOwner, 0, {}, 0};
        NapIfDue(train, allowanceUs);
        return train;
    }
    const int error = errno;
    g_trainThread = 0;
    if (error != EPERM) {
        run.priority = Priority::Failed;
        run.error = error;
        return train;
    }
    run.priority = Priority::NotPermitted;
    if (m_pBroker) RaiseByBroker(train, allowanceUs, level, rtTimeNow);
    return train;
}

void CTrainScheduler::PauseBroker(std::int64_t forNs, const TrainRun& run)
{
    m_brokerPausedUntilNs = m_calls->now() + forNs;
    m_brokerPausedRun = run;
}

void CTrainScheduler::RaiseByBroker(CRaisedTrain& train, double allowanceUs, int level, RtTime& rtTime)
{
    TrainRun& run = train.m_run;
    run.byBroker = true;
    const std::int64_t now = m_calls->now();
    // During a pause the train gets the stored reason with the time still left, and the broker is
    // not contacted.
    if (now < m_brokerPausedUntilNs) {
        run.priority = m_brokerPausedRun.priority;
        run.detail = m_brokerPausedRun.detail;
        run.pauseNs = static_cast<double>(m_brokerPausedUntilNs - now);
        return;
    }
    std::string error;
    const std::optional<BrokerLimits> limits = m_pBroker->Limits(error);
    if (!limits || limits->maxLevel <= 0 || limits->rtTimeUsecMax <= 0) {
        run.priority = Priority::NotPermitted;
        run.detail = limits ? "MaxRealtimePriority 0" : error;
        // It may hang until the time-out: not again on every train.
        if (!limits) {
            PauseBroker(kSilentPauseNs, run);
            run.pauseNs = kSilentPauseNs;
        }
        return;
    }
    // A broker limit of 200,000 µs gives a soft limit of 150,000, which admits trains up to 75 ms.
    const double softUs = kSoftOfHard * static_cast<double>(limits->rtTimeUsecMax);
    if (softUs < allowanceUs) {
        allowanceUs = softUs;
        run.limitNs = allowanceUs * 1e3 / kMargin;
        run.limitOwner = LimitOwner::Broker;
    }
    if (!(run.expectedNs <= run.limitNs)) {
        run.priority = Priority::TooLong;
        return;
    }
    // Checked before the limits are bounded, so a train too short to ask for does not lower the
    // hard limit.
    if (run.expectedNs < kWorthAskingNs) {
        run.priority = Priority::TooShort;
        return;
    }
    // It grants only to a process whose RLIMIT_RTTIME is within its own.
    if (!BoundRealtimeTime(static_cast<long long>(allowanceUs), limits->rtTimeUsecMax, run, rtTime)) return;
    level = std::min(level, limits->maxLevel);
    const pid_t thread = m_calls->threadId();
    // Set before the request, because the broker may raise the thread before its answer arrives.
    g_trainThread = thread;
    const BrokerAnswer answer = m_pBroker->MakeThreadRealtime(thread, level);
    if (answer.kind != BrokerAnswer::Granted) {
        g_trainThread = 0;
        run.detail = answer.detail;
        switch (answer.kind) {
        case BrokerAnswer::Busy:
            run.priority = Priority::BrokerSpent;
            PauseBroker(kBusyPauseNs, run);
            break;
        case BrokerAnswer::Silent:
            run.priority = Priority::BrokerSilent;
            PauseBroker(kSilentPauseNs, run);
            break;
        default: run.priority = Priority::Refused; break;
        }
        // A plain refusal starts no pause; the old deadline has then passed and the result is 0.
        run.pauseNs = static_cast<double>(std::max<std::int64_t>(0, m_brokerPausedUntilNs - m_calls->now()));
        return;
    }
    // Its word alone is not enough: a broker may answer without acting.
    const int policy = m_calls->getScheduler(0);
    // The kernel reports the reset-on-fork flag within the policy, so it is masked off before
    // comparing.
    const int plain = policy < 0 ? policy : policy & ~SCHED_RESET_ON_FORK;
    if (plain != SCHED_RR && plain != SCHED_FIFO) {
        g_trainThread = 0;
        run.priority = Priority::Unchanged;
        run.detail = policy < 0 ? "sched_getscheduler failed" : "SCHED_OTHER";
        return;
    }
    run.priority = Priority::Realtime;
    run.policy = plain;
    run.level = level;
    run.byBroker = true;
    // Only here does the train count as raised; on the earlier returns Restore leaves the thread's
    // policy alone.
    NapIfDue(train, allowanceUs);
}

}  // namespace realtime
