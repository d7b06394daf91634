#pragma once

#include <cstdint>

#include "jog/wiring/JogTypes.h"

// Moves one axis of the driver by a fixed train of pulses on the port's
// data lines, each edge spaced by a counted busy wait.
class CAxisJogger {
public:
    static constexpr std::uint32_t kDefaultLoopCount = 200000;
    static constexpr int kStepsPerJog = 400;
    // No port chosen yet; the port layer refuses to write to it.
    static constexpr std::int32_t kNoPort = 0;

    CAxisJogger() = default;

    // Entry 0 of the port list is LPT 1; every other index, -1 included, LPT 2.
    void SelectPort(std::int32_t entryIndex);
    std::int32_t PortAddress() const { return m_nPortAddress; }

    void SetLoopCount(std::uint32_t loopCount) { m_nLoopCount = loopCount; }
    std::uint32_t LoopCount() const { return m_nLoopCount; }

    // Runs the whole train before it returns; the user cannot stop it
    // part-way, only a process being ended does (TrainStop.h), after the
    // step under way. Returns the writes it made.
    int Jog(JogAxis axis, JogDirection direction);

    // Exactly LoopCount() passes of a counting loop.
    void Wait();

private:
    std::int32_t m_nPortAddress = kNoPort;
    std::uint32_t m_nLoopCount = kDefaultLoopCount;
};

// The wait loop itself: one pass a count from `counter` until it is no longer
// below `limit`, which is read afresh on every pass. Returns where it stopped.
// Never inlined: a pass's time depends on where the loop lies in memory, so
// the wait after a pulse, the wait after the low write and any caller's own
// measure run the same instructions at the same address.
[[gnu::noinline]] std::uint32_t CountUpTo(std::uint32_t counter, const volatile std::uint32_t& limit);
