#include "ui/LoopCountTip.h"

#include <cmath>
#include <cstdio>

std::string FormatFigure(double value)
{
    const int places = value >= 10 ? 0 : value >= 1 ? 1 : 2;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    std::string figure(text);
    for (char& c : figure) {
        if (c == '.') c = ',';
    }
    return figure;
}

std::string LoopCountTip(const EdgeTiming& estimate, const std::optional<EdgeTiming>& lastTrain)
{
    std::string tip = "≈ " + FormatFigure(estimate.edgeMicroseconds) + " µs je Flanke · ≈ " +
                      FormatFigure(estimate.stepsPerSecond) + " Schritte/s";
    if (lastTrain) {
        tip += "\nLetzte Fahrt: " + FormatFigure(lastTrain->edgeMicroseconds) + " µs je Flanke · " +
               FormatFigure(lastTrain->stepsPerSecond) + " Schritte/s";
    }
    return tip;
}
