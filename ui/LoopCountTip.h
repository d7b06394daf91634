#pragma once

#include <optional>
#include <string>

#include "jog/StepTiming.h"

// The loop-count field's tooltip: what the count in force means, and what
// the last train measured.
std::string LoopCountTip(const EdgeTiming& estimate, const std::optional<EdgeTiming>& lastTrain);

// A figure as German readers write it: decimal comma, as many places as the
// size of the figure deserves.
std::string FormatFigure(double value);
