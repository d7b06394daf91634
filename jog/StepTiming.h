#pragma once

// What a loop count means in time on this machine: the wait loop's pass is
// measured once, and an edge of the train lasts one port write plus one wait.

#include <cstdint>

struct EdgeTiming {
    double edgeMicroseconds = 0;   // from one write to the next
    double stepsPerSecond = 0;     // a step is two edges
};

// Runs the engine's own wait loop for about a millisecond a few times and
// returns the fastest time per pass, in nanoseconds.
double MeasureNanosecondsPerPass();

EdgeTiming EstimateEdgeTiming(std::uint32_t loopCount, double nanosecondsPerPass, double nanosecondsPerWrite);

// The figures of a train that took `seconds` for `writes` port writes.
EdgeTiming MeasuredEdgeTiming(double seconds, int writes);
