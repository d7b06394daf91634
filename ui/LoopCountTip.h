#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the loop-count field's tooltip is made from.
struct LoopCountTiming {
    std::uint32_t loopCount = 0;
    double nsPerPass = 0;                   // the wait loop, measured at start
    std::optional<double> nsPerWrite;       // the port's own time per write, once a short train has shown it
    std::optional<double> lastTrainEdgeNs;  // the median spacing of the last train's edges
};

// What the count in force means on this machine, and what the last train took.
std::string LoopCountTip(const LoopCountTiming& timing);
