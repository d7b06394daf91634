#pragma once

#include <array>
#include <cstdint>

#include "jog/JogTypes.h"
#include "jog/ParallelPort.h"

namespace port {

// Reads the data lines as the driver does: a step on each rising step line,
// in the direction its direction line gives at that moment (high: minus).
class CStepDecoder {
public:
    void Feed(std::uint8_t lines)
    {
        const auto rising = static_cast<std::uint8_t>(lines & ~m_nLines);
        for (int axis = 0; axis < lpt::kAxes; ++axis) {
            if (rising & lpt::StepLine(axis)) m_positions[axis] += (lines & lpt::DirectionLine(axis)) ? -1 : 1;
        }
        m_nLines = lines;
    }

    std::uint8_t Lines() const { return m_nLines; }
    // Steps since the start: plus moves count up, minus moves down.
    std::int64_t Position(JogAxis axis) const { return m_positions[lpt::AxisIndex(axis)]; }

    void Reset();

private:
    std::uint8_t m_nLines = lpt::kAllLow;
    std::array<std::int64_t, lpt::kAxes> m_positions{};
};

}  // namespace port
