#pragma once

#include <atomic>

// A process that is being ended by a signal ends the running train after
// the step under way instead of after all of it. The user cannot stop a train; this
// is only for a run that ends anyway. Lock-free, so a signal handler may
// call StopTrains; inline, as the train asks before every write. The one
// place the ending signal is held: the end of the run names it too.

namespace trainstop {
inline std::atomic<int> g_stoppedBy{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
}  // namespace trainstop

// Trains stop from now on; `signal` is what ends the process. The first
// signal counts: a second one while the run ends does not rename its end.
inline void StopTrains(int signal) noexcept
{
    int none = 0;
    trainstop::g_stoppedBy.compare_exchange_strong(none, signal, std::memory_order_relaxed);
}

// The signal that stopped trains; 0 while trains run in full.
inline int TrainsStoppedBy() noexcept { return trainstop::g_stoppedBy.load(std::memory_order_relaxed); }

// Trains run in full again: for a test that ends one run after another.
inline void ResumeTrains() noexcept { trainstop::g_stoppedBy.store(0, std::memory_order_relaxed); }
