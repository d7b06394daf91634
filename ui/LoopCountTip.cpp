/*
 * Builds the German tooltip text from the loop count and the learnt times. The first line takes
 * one of three forms, depending on what is known; a second follows once a train has given a
 * spacing above zero.
 */
#include "ui/LoopCountTip.h"

#include "figures/GermanFigures.h"
#include "jog/wiring/ParallelPort.h"

namespace {

// Below this the port's own time per write matters to the estimate.
constexpr double kWaitThatHidesTheWriteNs = 10e3;

std::string EdgeAndRate(double edgeNs)
{
    return figures::Duration(edgeNs) + " je Flanke · ≈ " + figures::StepRate(lpt::StepsPerSecond(edgeNs));
}

}  // namespace

std::string LoopCountTip(const LoopCountTiming& timing)
{
    // With 2 ns per pass and no write time known, 1000 passes wait 2000 ns and get the wait-only
    // text; 5000 passes reach 10000 ns and get an estimate with a rate.
    const double waitNs = timing.loopCount * timing.nsPerPass;
    const bool writeKnown = timing.nsPerWrite && *timing.nsPerWrite > 0;
    std::string tip;
    if (writeKnown || waitNs >= kWaitThatHidesTheWriteNs) {
        tip = "≈ " + EdgeAndRate(waitNs + (writeKnown ? *timing.nsPerWrite : 0));
    } else if (waitNs > 0) {
        tip = "Wartezeit ≈ " + figures::Duration(waitNs) +
              " je Flanke; dazu kommt die Dauer eines Portzugriffs, die eine Fahrt mit Schleifenzahl 0 misst";
    } else {
        tip = "Je Flanke nur ein Portzugriff; seine Dauer misst die erste Fahrt mit Schleifenzahl 0";
    }
    if (timing.lastTrainEdgeNs && *timing.lastTrainEdgeNs > 0) {
        const double edgeNs = *timing.lastTrainEdgeNs;
        tip += "\nLetzte Fahrt: " + figures::Duration(edgeNs) + " je Flanke (Median) · "
            + figures::StepRate(lpt::StepsPerSecond(edgeNs));
    }
    return tip;
}
