#pragma once

// The wiring of the three-axis driver on the data lines of a standard PC
// parallel port, and the two ports the tool knows. The only place that
// knows which bit is which line.

#include <array>
#include <cstdint>

#include "jog/wiring/JogTypes.h"

namespace lpt {

inline constexpr std::int32_t kLpt1Address = 0x378;
inline constexpr std::int32_t kLpt2Address = 0x278;

// Data line Dn is bit n of the data register, on connector pin n + 2.
inline constexpr int kDataLines = 8;
inline constexpr int ConnectorPin(int dataLine) { return dataLine + 2; }

inline constexpr int AxisIndex(JogAxis axis) { return static_cast<int>(axis); }
inline constexpr int kAxes = 3;

// Axis k owns D(2k) and D(2k+1): D(2k+1) steps, D(2k) is the direction.
inline constexpr std::uint8_t StepLine(int axis) { return static_cast<std::uint8_t>(1u << (2 * axis + 1)); }
inline constexpr std::uint8_t DirectionLine(int axis) { return static_cast<std::uint8_t>(1u << (2 * axis)); }

inline constexpr std::uint8_t kAllLow = 0x00;

// The byte written at the start of every pulse: the step line, and for a
// minus move the direction line with it.
inline constexpr std::array<std::array<std::uint8_t, 2>, kAxes> kPulseValue = {{
    {StepLine(0), static_cast<std::uint8_t>(StepLine(0) | DirectionLine(0))},  // X: 0x02, 0x03
    {StepLine(1), static_cast<std::uint8_t>(StepLine(1) | DirectionLine(1))},  // Y: 0x08, 0x0C
    {StepLine(2), static_cast<std::uint8_t>(StepLine(2) | DirectionLine(2))},  // Z: 0x20, 0x30
}};

inline constexpr std::uint8_t PulseValue(JogAxis axis, JogDirection direction)
{
    return kPulseValue[AxisIndex(axis)][direction == JogDirection::Minus ? 1 : 0];
}

namespace detail {
constexpr bool PulseValuesAreSound()
{
    std::uint8_t seen = 0;
    for (int axis = 0; axis < kAxes; ++axis) {
        const std::uint8_t plus = kPulseValue[axis][0];
        const std::uint8_t minus = kPulseValue[axis][1];
        const std::uint8_t owned = StepLine(axis) | DirectionLine(axis);
        if ((plus & ~owned) || (minus & ~owned)) return false;      // one axis per train
        if (!(plus & StepLine(axis)) || !(minus & StepLine(axis))) return false;
        if ((plus & DirectionLine(axis)) || !(minus & DirectionLine(axis))) return false;
        if (seen & owned) return false;                              // lines are not shared
        seen |= owned;
    }
    return seen == 0x3F;                                             // D6 and D7 stay low
}
}  // namespace detail

static_assert(detail::PulseValuesAreSound());
static_assert(PulseValue(JogAxis::X, JogDirection::Plus) == 0x02);
static_assert(PulseValue(JogAxis::Y, JogDirection::Minus) == 0x0C);
static_assert(PulseValue(JogAxis::Z, JogDirection::Minus) == 0x30);

// A step is one pulse, a rise and a fall: two edges, each one write and
// one wait. The one rate the tooltip and the monitor both give, from the
// median edge spacing, which a preemption or two does not move.
inline constexpr double StepsPerSecond(double edgeNs) { return edgeNs > 0 ? 1e9 / (2 * edgeNs) : 0; }

}  // namespace lpt
