#include "jog/AxisJogger.h"

#include "jog/wiring/ParallelPort.h"
#include "jog/PortOutput.h"
#include "jog/TrainStop.h"

void CAxisJogger::SelectPort(std::int32_t entryIndex)
{
    m_nPortAddress = entryIndex == 0 ? lpt::kLpt1Address : lpt::kLpt2Address;
}

int CAxisJogger::Jog(JogAxis axis, JogDirection direction)
{
    const std::uint8_t pulse = lpt::PulseValue(axis, direction);
    const auto port = static_cast<std::uint16_t>(m_nPortAddress);
    int writes = 0;
    for (int step = 0; step < kStepsPerJog; ++step) {
        // Asked before a pulse: a step that began ends with its lines low.
        if (TrainsStoppedBy()) return writes;
        WritePortByte(port, pulse);
        Wait();
        WritePortByte(port, lpt::kAllLow);
        Wait();
        writes += 2;
    }
    return writes;
}

void CAxisJogger::Wait() { CountUpTo(0, m_nLoopCount); }

std::uint32_t CountUpTo(std::uint32_t counter, const volatile std::uint32_t& limit)
{
    // The loop is the step timing: the volatile read on every pass keeps the
    // optimiser from shortening it, and the user tunes the rate by the limit.
    while (counter < limit) {
        ++counter;
    }
    return counter;
}
