#include "ui/LoopCountTip.h"

#include "figures/GermanFigures.h"

namespace {

// Below this the port's own time per write matters to the estimate.
constexpr double kWaitThatHidesTheWriteNs = 10e3;

// A step is two edges.
std::string EdgeAndRate(double edgeNs)
{
    std::string text = figures::Duration(edgeNs) + " je Flanke";
    if (edgeNs > 0) text += " · ≈ " + figures::StepRate(1e9 / (2 * edgeNs));
    return text;
}

}  // namespace

std::string LoopCountTip(const LoopCountTiming& timing)
{
    const double waitNs = timing.loopCount * timing.nsPerPass;
    std::string tip;
    if (timing.nsPerWrite || waitNs >= kWaitThatHidesTheWriteNs) {
        tip = "≈ " + EdgeAndRate(waitNs + timing.nsPerWrite.value_or(0));
    } else {
        tip = "Wartezeit ≈ " + figures::Duration(waitNs) +
              " je Flanke; dazu kommt die Dauer eines Portzugriffs, gemessen bei der ersten Fahrt";
    }
    if (timing.lastTrainEdgeNs) {
        const double edgeNs = *timing.lastTrainEdgeNs;
        tip += "\nLetzte Fahrt: " + figures::Duration(edgeNs) + " je Flanke (Median)";
        if (edgeNs > 0) tip += " · " + figures::StepRate(1e9 / (2 * edgeNs));
    }
    return tip;
}
