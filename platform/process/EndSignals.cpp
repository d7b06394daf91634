#include "platform/process/EndSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <fcntl.h>
#include <unistd.h>

#include "jog/TrainStop.h"

namespace process {
namespace {

std::atomic<int> g_signal{0};
int g_wakeFd = -1;

// Only what is safe in a handler: atomics and write(2).
void OnEndSignal(int signal)
{
    const int savedErrno = errno;
    int expected = 0;
    g_signal.compare_exchange_strong(expected, signal);
    StopTrains(signal);
    const char byte = 0;
    (void)!write(g_wakeFd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

int CatchEndSignals()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    g_wakeFd = fds[1];
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    return fds[0];
}

int EndSignal() { return g_signal.load(); }

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}

}  // namespace process
