#pragma once

#include <cstdint>
#include <ctime>

#include <sched.h>
#include <sys/resource.h>
#include <sys/types.h>

namespace realtime {

// The kernel calls that raise a train and put it back, as one seam: tests
// fake every answer, and no test switches its own thread to a real-time
// policy. Failures set errno and return -1, as the real calls do. A thread
// of 0 is the calling one.
struct RealtimeCalls {
    int (*getScheduler)(pid_t thread);
    int (*getParam)(pid_t thread, sched_param* param);
    int (*setScheduler)(pid_t thread, int policy, const sched_param* param);
    int (*getLimit)(int resource, rlimit* limit);
    int (*setLimit)(int resource, const rlimit* limit);
    // The one number a /proc file holds.
    int (*readNumber)(const char* path, long long* value);
    int (*onSignal)(int signal, void (*handler)(int));
    int (*sleep)(const timespec* duration);
    pid_t (*threadId)();
    // The monotonic clock, in nanoseconds: the fair share and the broker's pauses.
    std::int64_t (*now)();
    // How many CPUs the process may run on; 1 where it is pinned to one.
    int (*cpus)();
};

const RealtimeCalls& KernelRealtime();

inline constexpr const char* kRtRuntimeFile = "/proc/sys/kernel/sched_rt_runtime_us";
inline constexpr const char* kRtPeriodFile = "/proc/sys/kernel/sched_rt_period_us";

}  // namespace realtime
