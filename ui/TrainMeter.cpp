/*
 * Keeps one meter for the whole program, empty until one is set.
 */
#include "ui/TrainMeter.h"

#include <utility>

namespace {
TrainMeter& Meter()
{
    static TrainMeter meter;
    return meter;
}
}  // namespace

void SetTrainMeter(TrainMeter meter) { Meter() = std::move(meter); }
const TrainMeter& GetTrainMeter() { return Meter(); }
