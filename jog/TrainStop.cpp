/*
 * Shares the ending signal through one atomic; relaxed order is enough, since no other data
 * depends on it.
 */
#include "jog/TrainStop.h"

#include <atomic>

namespace {
std::atomic<int> g_stoppedBy{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
}  // namespace

void StopTrains(int signal) noexcept { g_stoppedBy.store(signal, std::memory_order_relaxed); }

int TrainsStoppedBy() noexcept { return g_stoppedBy.load(std::memory_order_relaxed); }
