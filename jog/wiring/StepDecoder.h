#pragma once

#include <array>
#include <cstdint>

#include "jog/wiring/JogTypes.h"
#include "jog/wiring/ParallelPort.h"

namespace lpt {

// Reads the data lines as the driver does: a step on each rising step line,
// in the direction its direction line gives at that moment (high: minus).
class CStepDecoder {
public:
    void Feed(std::uint8_t lines)
    {
        for (int axis = 0; axis < kAxes; ++axis) m_positions[axis] += Step(axis, m_nLines, lines);
        m_nLines = lines;
    }

    // +1 or -1 when the change from `before` to `lines` steps the axis, else 0.
    static int Step(int axis, std::uint8_t before, std::uint8_t lines)
    {
        if (!(lines & ~before & StepLine(axis))) return 0;
        return (lines & DirectionLine(axis)) ? -1 : 1;
    }

    std::uint8_t Lines() const { return m_nLines; }
    // Steps since the start: plus moves count up, minus moves down.
    std::int64_t Position(JogAxis axis) const { return m_positions[AxisIndex(axis)]; }

    void Reset()
    {
        m_nLines = kAllLow;
        m_positions.fill(0);
    }

private:
    std::uint8_t m_nLines = kAllLow;
    std::array<std::int64_t, kAxes> m_positions{};
};

}  // namespace lpt
