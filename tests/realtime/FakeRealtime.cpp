/*
 * Plays the kernel and the real-time broker for tests, on one script and one state shared by
 * everything here. The functions in Calls() take their answers from the script and change the
 * state as a kernel would, logging many calls as text; CBroker switches the same fake thread when
 * it grants. RunFor moves the clock and charges real-time running against the limit, which is
 * where the signal handler or the kill comes in. Reset has to come first in a test, because the
 * state otherwise keeps what the last one left. Nothing is locked.
 */
#include "tests/realtime/FakeRealtime.h"

#include <cerrno>
#include <csignal>
#include <cstring>

namespace fakert {
namespace {

// Global because the lambdas in Calls() capture nothing and can reach no other state.
Script g_script;
State g_state;

std::string Limit(rlim_t value) { return value == RLIM_INFINITY ? "inf" : std::to_string(value); }

// The flag is or-ed into the policy number, so it is masked off before comparing and added to the
// name again. Policies other than FIFO and RR, SCHED_BATCH among them, read SCHED_OTHER.
std::string PolicyName(int policy)
{
    std::string name = (policy & ~SCHED_RESET_ON_FORK) == SCHED_FIFO ? "SCHED_FIFO"
        : (policy & ~SCHED_RESET_ON_FORK) == SCHED_RR                 ? "SCHED_RR"
                                                                      : "SCHED_OTHER";
    return policy & SCHED_RESET_ON_FORK ? name + "|RESET_ON_FORK" : name;
}

int Fail(int error)
{
    errno = error;
    return -1;
}

}  // namespace

// Replaces the whole state, so hook, handler, clock and counters return to their defaults; set a
// hook after this call. rtTime is copied because setrlimit changes the state's copy and leaves the
// script as given.
void Reset(const Script& script)
{
    g_script = script;
    g_state = State{};
    g_state.rtTime = script.rtTime;
}

State& Thread() { return g_state; }
Script& Scripted() { return g_script; }

const realtime::RealtimeCalls& Calls()
{
    // Filled by position, so the lambdas must stay in the order in which RealtimeCalls declares
    // its members. They read the globals when called, so one table serves across resets.
    static const realtime::RealtimeCalls calls{
        [](pid_t) {
            ++g_state.policyReads;
            return g_script.getSchedulerError ? Fail(g_script.getSchedulerError) : g_state.policy;
        },
        [](pid_t, sched_param* param) {
            param->sched_priority = g_state.level;
            return 0;
        },
        [](pid_t thread, int policy, const sched_param* param) {
            if (g_state.onSetScheduler) g_state.onSetScheduler();
            const int plain = policy & ~SCHED_RESET_ON_FORK;
            const bool realtime = plain == SCHED_FIFO || plain == SCHED_RR;
            // Logged before the refusals below, so a failed attempt shows in the log too. A thread
            // id other than 0 adds "train ", which tells a switch by id from one on the calling
            // thread.
            g_state.calls.push_back("setscheduler " + std::string(thread ? "train " : "") + PolicyName(policy) + " "
                                    + std::to_string(param->sched_priority));
            if (realtime && g_script.raiseError) return Fail(g_script.raiseError);
            // Only a privileged thread clears SCHED_RESET_ON_FORK; one that may not raise is not.
            if ((g_state.policy & SCHED_RESET_ON_FORK) && !(policy & SCHED_RESET_ON_FORK) && g_script.raiseError) {
                // After a broker's grant under raiseError, plain SCHED_OTHER fails here and
                // SCHED_OTHER with the flag passes. That is why a thread raised by the broker is
                // put back in two logged attempts.
                return Fail(EPERM);
            }
            g_state.policy = policy;
            g_state.level = param->sched_priority;
            return 0;
        },
        [](int resource, rlimit* limit) {
            if (resource == RLIMIT_RTTIME) {
                ++g_state.rtTimeReads;
                *limit = g_state.rtTime;
            }
            else if (resource == RLIMIT_RTPRIO) *limit = g_script.rtPrio;
            else return Fail(EINVAL);
            return 0;
        },
        [](int resource, const rlimit* limit) {
            if (resource != RLIMIT_RTTIME) return Fail(EINVAL);
            g_state.calls.push_back("setrlimit RTTIME " + Limit(limit->rlim_cur) + " " + Limit(limit->rlim_max));
            if (g_script.setLimitError) return Fail(g_script.setLimitError);
            g_state.rtTime = *limit;
            return 0;
        },
        [](const char* path, long long* value) {
            ++g_state.procReads;
            if (!g_script.procReadable) return Fail(ENOENT);
            if (std::strcmp(path, realtime::kRtRuntimeFile) == 0) *value = g_script.runtimeUs;
            else if (std::strcmp(path, realtime::kRtPeriodFile) == 0) *value = g_script.periodUs;
            else return Fail(ENOENT);
            return 0;
        },
        [](int signal, void (*handler)(int)) {
            g_state.calls.push_back(signal == SIGXCPU ? "sigaction SIGXCPU" : "sigaction " + std::to_string(signal));
            g_state.handler = handler;
            return 0;
        },
        [](const timespec* duration) {
            // The policy is logged because a nap clears the charge only at a real-time one.
            // Napping does not move nowNs; RunFor does.
            g_state.calls.push_back("sleep " + std::to_string(duration->tv_sec * 1000000000L + duration->tv_nsec)
                                    + " ns as " + PolicyName(g_state.policy));
            // As the kernel: RLIMIT_RTTIME counts again from a sleep at a real-time policy only.
            if (g_state.policy & ~SCHED_RESET_ON_FORK) g_state.realtimeUs = 0;
            return 0;
        },
        [] { return kThread; },
        [] { return g_state.nowNs; },
        [] { return g_script.cpus; },
    };
    return calls;
}

std::optional<realtime::BrokerLimits> CBroker::Limits(std::string& error)
{
    g_state.calls.push_back("broker limits");
    if (!limits) error = unreachable;
    return limits;
}

// A scripted answer other than Granted comes back first, then a level above the maximum is
// refused. The empty answer at the end means granted, and with acts false it is given without
// touching the thread.
realtime::BrokerAnswer CBroker::MakeThreadRealtime(pid_t thread, int level)
{
    g_state.calls.push_back("broker MakeThreadRealtime " + std::to_string(thread) + " " + std::to_string(level));
    ++requests;
    if (answer.kind != realtime::BrokerAnswer::Granted) return answer;
    // As RealtimeKit: nothing above its maximum.
    if (limits && level > limits->maxLevel) {
        return {realtime::BrokerAnswer::Refused, "org.freedesktop.DBus.Error.AccessDenied: Operation not permitted"};
    }
    if (acts) {
        g_state.policy = SCHED_RR | SCHED_RESET_ON_FORK;
        g_state.level = level;
    }
    return {};
}

// Time passes in whole ticks: RunFor(50) still moves the clock by 1000 µs and may charge as much.
// It stops early once the thread is killed.
void RunFor(long long us)
{
    constexpr long long kTickUs = 1000;
    for (long long ran = 0; ran < us && !g_state.killed; ran += kTickUs) {
        g_state.nowNs += kTickUs * 1000;
        // At SCHED_OTHER the clock goes on but the charge stays where it was; it is not cleared.
        if (!(g_state.policy & ~SCHED_RESET_ON_FORK)) continue;
        g_state.realtimeUs += kTickUs;
        const rlimit limit = g_state.rtTime;
        if (limit.rlim_max != RLIM_INFINITY && g_state.realtimeUs >= static_cast<long long>(limit.rlim_max)) {
            g_state.killed = true;
        } else if (limit.rlim_cur != RLIM_INFINITY && g_state.realtimeUs >= static_cast<long long>(limit.rlim_cur)) {
            // Called on each tick from the soft limit on, until the handler lowers the policy.
            // With limits of 150000 and 200000 it has fifty ticks for that before the kill.
            if (g_state.handler) g_state.handler(SIGXCPU);
            else g_state.killed = true;
        }
    }
}

}  // namespace fakert
