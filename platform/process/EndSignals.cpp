/*
 * Turns an end signal into a stop request for the trains, a raised count and a byte in each of two
 * pipes, one for the event loop and one for writes that wait. CatchEndSignals sets up the pipes
 * and then the handler; FailWritesInsteadOfEnding stands on its own.
 */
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

std::atomic<int> g_count{0};
int g_wakeFd = -1;
int g_alarmFd = -1;    // the writers' pipe, writing end
int g_alarmRead = -1;  // and its reading end

// Only what is safe in a handler: atomics and write(2).
void OnEndSignal(int signal)
{
    // The calls below may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    // Counted before the pipes are written, so whoever they wake already sees the new count.
    g_count.fetch_add(1);
    StopTrains(signal);
    const char byte = 0;
    (void)!write(g_wakeFd, &byte, 1);
    (void)!write(g_alarmFd, &byte, 1);
    errno = savedErrno;
}

// The write that raised it fails with EFBIG or EPIPE, which is all it should do.
void OnFileSignal(int) {}

}  // namespace

int CatchEndSignals()
{
    int wake[2];
    int alarm[2];
    // Non-blocking, so that a full pipe cannot hang the handler; a byte lost then does not matter,
    // as the pipe is readable already.
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    if (pipe2(alarm, O_CLOEXEC | O_NONBLOCK) != 0) {
        // close may overwrite errno, which the caller is promised.
        const int error = errno;
        close(wake[0]);
        close(wake[1]);
        errno = error;
        return -1;
    }
    // Stored before the handlers are installed, since a signal may arrive right after sigaction.
    g_wakeFd = wake[1];
    g_alarmRead = alarm[0];
    g_alarmFd = alarm[1];
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes resume instead of failing with EINTR, so waiting code learns of
    // the signal through the pipes.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
    return wake[0];
}

int EndSignal() { return TrainsStoppedBy(); }

int EndSignalAlarm() { return g_alarmRead; }

int EndSignalCount() { return g_count.load(); }

void FailWritesInsteadOfEnding()
{
    struct sigaction action {};
    action.sa_handler = OnFileSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGPIPE, SIGXFSZ}) sigaction(signal, &action, nullptr);
}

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
