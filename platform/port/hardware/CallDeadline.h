#pragma once

#include <chrono>
#include <csignal>
#include <ctime>

namespace port {

// Bounds a blocking system call of the calling thread: once the time is up, a
// signal to this thread alone cuts the call short (it fails with EINTR), and
// Passed() says that this was the deadline and not another signal. The signal
// comes again after each further span of that time: one that came just before
// the call began to sleep would otherwise leave it sleeping.
class CCallDeadline {
public:
    explicit CCallDeadline(std::chrono::milliseconds within);
    ~CCallDeadline();
    CCallDeadline(const CCallDeadline&) = delete;
    CCallDeadline& operator=(const CCallDeadline&) = delete;

    // False while the call may still wait, and when no timer could be armed.
    bool Passed() const;

private:
    std::chrono::steady_clock::time_point m_end;
    int m_nSignal;
    bool m_bArmed = false;
    timer_t m_timer{};
    struct sigaction m_previous {};
    sigset_t m_previousMask{};
};

}  // namespace port
