#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// How far apart the edges of the last `writes` writes to `port` were, as
// the port layer recorded them: their median spacing in nanoseconds, so
// that a preemption during the train does not count; nullopt without a
// record. The program's start-up installs it; without one the dialog takes
// the mean from its own clock.
using TrainMeter = std::function<std::optional<double>(std::uint16_t port, int writes)>;

void SetTrainMeter(TrainMeter meter);
const TrainMeter& GetTrainMeter();
