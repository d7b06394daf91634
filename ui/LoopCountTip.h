#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the loop-count field's tooltip is made from.
struct LoopCountTiming {
    std::uint32_t loopCount = 0;
    double nsPerPass = 0;                   // the wait loop, learnt from the trains (CStepTiming)
    std::optional<double> nsPerWrite;       // the port's own time per write, once a train has shown it
    std::optional<double> lastTrainEdgeNs;  // the median spacing of the last train's edges
};

// What the count in force means on this machine, and what the last train
// took; no figure of zero where a time is not known.
std::string LoopCountTip(const LoopCountTiming& timing);
