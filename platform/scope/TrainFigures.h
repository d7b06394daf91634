#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "jog/wiring/ParallelPort.h"
#include "platform/port/record/WriteLog.h"

namespace scope {

// How long one kind of span lasted in a train, in nanoseconds. Only spans
// that begin and end inside the train count.
struct SpanFigures {
    std::size_t count = 0;
    double median = 0;
    double minimum = 0;
    double maximum = 0;
    double p99 = 0;  // 99 in 100 spans are at most this long
};

struct AxisSteps {
    std::int64_t plus = 0;
    std::int64_t minus = 0;
};

// What a train of writes did, from its values and time stamps alone.
struct TrainFigures {
    std::size_t writes = 0;
    double durationNs = 0;         // from the first write to the last
    SpanFigures high;              // a pulse: some step line high, from the rise to the fall
    SpanFigures low;               // every step line low, from a fall to the next rise
    SpanFigures spacing;           // from each write to the next: how evenly the edges came
    double stepsPerSecond = 0;     // lpt::StepsPerSecond of the median spacing; 0 without a pulse
    std::array<AxisSteps, lpt::kAxes> axes{};
};

// records: one train's writes, oldest first; linesBefore: the lines as the
// write before the train left them.
TrainFigures MeasureTrain(std::span<const port::WriteRecord> records, std::uint8_t linesBefore = lpt::kAllLow);

// The median gap between the time stamps of the last `writes` records of
// the log, in nanoseconds: what an edge of that train took, unmoved by a
// preemption or two. nullopt when the log holds fewer than two of them.
std::optional<double> MedianEdgeSpacing(const port::CWriteLog& log, std::size_t writes);

}  // namespace scope
