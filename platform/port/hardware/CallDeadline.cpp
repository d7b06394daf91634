#include "platform/port/hardware/CallDeadline.h"

#include <pthread.h>
#include <unistd.h>

namespace port {
namespace {

// Nothing to do: the signal is there to interrupt the call.
void Interrupt(int) {}

}  // namespace

CCallDeadline::CCallDeadline(std::chrono::milliseconds within)
    : m_end(std::chrono::steady_clock::now() + within)
    , m_nSignal(SIGRTMIN + 2)  // glibc keeps the first two for its threads
{
    // Without SA_RESTART, so that a call the C library would restart fails too.
    struct sigaction action {};
    action.sa_handler = Interrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(m_nSignal, &action, &m_previous);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, m_nSignal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, &m_previousMask);

    struct sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = m_nSignal;
    event._sigev_un._tid = ::gettid();  // sigev_notify_thread_id, which glibc 2.36 does not name
    if (::timer_create(CLOCK_MONOTONIC, &event, &m_timer) < 0) return;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(within);
    struct itimerspec every {};
    every.it_value.tv_sec = seconds.count();
    every.it_value.tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(within - seconds).count();
    if (every.it_value.tv_sec <= 0 && every.it_value.tv_nsec <= 0) every.it_value = {0, 1};  // zero would disarm it
    every.it_interval = every.it_value;
    m_bArmed = ::timer_settime(m_timer, 0, &every, nullptr) == 0;
    if (!m_bArmed) ::timer_delete(m_timer);
}

CCallDeadline::~CCallDeadline()
{
    // Deleting the timer takes back a signal it has sent and not yet delivered.
    if (m_bArmed) ::timer_delete(m_timer);
    ::pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
    ::sigaction(m_nSignal, &m_previous, nullptr);
}

bool CCallDeadline::Passed() const
{
    return m_bArmed && std::chrono::steady_clock::now() >= m_end;
}

}  // namespace port
