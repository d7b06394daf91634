#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/realtime/RealtimeBroker.h"
#include "platform/realtime/RealtimeCalls.h"

// A kernel for the real-time seam that answers as the test scripts it and
// keeps the thread's policy and limits to itself: the test process never
// changes its own.
namespace fakert {

struct Script {
    long long runtimeUs = 950000;   // sched_rt_runtime_us
    long long periodUs = 1000000;   // sched_rt_period_us
    bool procReadable = true;
    rlimit rtTime{RLIM_INFINITY, RLIM_INFINITY};
    rlimit rtPrio{0, 0};
    int raiseError = 0;             // errno for a switch to a real-time policy
    int getSchedulerError = 0;
    int setLimitError = 0;
    int cpus = 2;                   // that the process may run on
};

struct State {
    // "setscheduler SCHED_FIFO 20", "setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "sleep 100000 ns", ...
    std::vector<std::string> calls;
    int policy = 0;          // the thread's, SCHED_RESET_ON_FORK included
    int level = 0;
    rlimit rtTime{};
    void (*handler)(int) = nullptr;
    std::function<void()> onSetScheduler;  // runs at each switch, before it is logged
    std::int64_t nowNs = 1'000'000'000;    // the monotonic clock
    long long realtimeUs = 0;              // run at a real-time policy since its last sleep at one
    bool killed = false;                   // SIGKILL: the hard RLIMIT_RTTIME was reached
    int procReads = 0;                     // of the kernel's /proc files
    int policyReads = 0;                   // sched_getscheduler
    int rtTimeReads = 0;                   // getrlimit RLIMIT_RTTIME
};

void Reset(const Script& script = {});
State& Thread();
// The script in force, to change what the kernel says from now on.
Script& Scripted();
// The thread runs for `us` while the clock goes on. At a real-time policy it
// is charged against RLIMIT_RTTIME as the kernel does, tick by tick: at the
// hard limit SIGKILL (checked first, so soft == hard kills), at the soft one
// SIGXCPU to the handler, or SIGKILL where none is installed.
void RunFor(long long us);
const realtime::RealtimeCalls& Calls();
// The thread id the fake kernel gives.
inline constexpr pid_t kThread = 4242;

// A broker that answers as scripted and logs into the same calls; a grant
// switches the fake thread to SCHED_RR with SCHED_RESET_ON_FORK, as RealtimeKit does,
// and a level above its maximum is refused.
class CBroker : public realtime::CRealtimeBroker {
public:
    std::optional<realtime::BrokerLimits> limits = realtime::BrokerLimits{20, 200000};
    std::string unreachable = "org.freedesktop.DBus.Error.ServiceUnknown";
    realtime::BrokerAnswer answer;  // Refused, Busy or Silent: not granted
    bool acts = true;               // false: says yes and leaves the thread as it is
    int requests = 0;

    std::optional<realtime::BrokerLimits> Limits(std::string& error) override;
    realtime::BrokerAnswer MakeThreadRealtime(pid_t thread, int level) override;
};

}  // namespace fakert
