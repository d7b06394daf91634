#pragma once

#include <atomic>

// A process that is being ended by a signal ends the running train after
// the step under way instead of after all of it. The user cannot stop a train; this
// is only for a run that ends anyway. Lock-free, so a signal handler may
// call StopTrains; inline, as the train asks before every write.

namespace trainstop {
inline std::atomic<int> g_stoppedBy{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
}  // namespace trainstop

// Trains stop from now on; `signal` is what ends the process.
inline void StopTrains(int signal) noexcept { trainstop::g_stoppedBy.store(signal, std::memory_order_relaxed); }

// The signal that stopped trains; 0 while trains run in full.
inline int TrainsStoppedBy() noexcept { return trainstop::g_stoppedBy.load(std::memory_order_relaxed); }
