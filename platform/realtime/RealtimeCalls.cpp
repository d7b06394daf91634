/*
 * Supplies the real table of kernel calls, each entry a captureless lambda that goes to Linux or
 * the C library. The entries keep errno as the call left it, so a caller reads it right after a
 * -1. The table is built on the first call and shared from then on.
 */
#include "platform/realtime/RealtimeCalls.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace realtime {

const RealtimeCalls& KernelRealtime()
{
    static const RealtimeCalls calls{
        [](pid_t thread) { return ::sched_getscheduler(thread); },
        [](pid_t thread, sched_param* param) { return ::sched_getparam(thread, param); },
        [](pid_t thread, int policy, const sched_param* param) { return ::sched_setscheduler(thread, policy, param); },
        [](int resource, rlimit* limit) { return ::getrlimit(static_cast<__rlimit_resource>(resource), limit); },
        [](int resource, const rlimit* limit) {
            return ::setrlimit(static_cast<__rlimit_resource>(resource), limit);
        },
        [](const char* path, long long* value) {
            std::FILE* file = std::fopen(path, "re");
            if (!file) return -1;
            const bool read = std::fscanf(file, "%lld", value) == 1;
            std::fclose(file);
            if (read) return 0;
            // A file that opens but holds no number sets no errno of its own, so the caller gets
            // EINVAL instead of a stale value.
            errno = EINVAL;
            return -1;
        },
        [](int signal, void (*handler)(int)) {
            struct sigaction action {};
            action.sa_handler = handler;
            // System calls that the signal interrupts are resumed where the kernel can do so,
            // instead of failing with EINTR.
            action.sa_flags = SA_RESTART;
            sigemptyset(&action.sa_mask);
            return ::sigaction(signal, &action, nullptr);
        },
        [](const timespec* duration) { return ::nanosleep(duration, nullptr); },
        [] {
            // A system call for a number that never changes: once per thread.
            thread_local const pid_t thread = ::gettid();
            return thread;
        },
        []() -> std::int64_t {
            timespec time{};
            ::clock_gettime(CLOCK_MONOTONIC, &time);
            return time.tv_sec * 1'000'000'000LL + time.tv_nsec;
        },
        [] {
            cpu_set_t set;
            CPU_ZERO(&set);
            // A failed query counts as one CPU, the case in which CFairShare limits raised trains.
            if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
            return CPU_COUNT(&set);
        },
    };
    return calls;
}

}  // namespace realtime
