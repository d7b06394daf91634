#pragma once

#include <functional>
#include <optional>
#include <string>

namespace afx::qt {

// What a variable of the environment holds; nullptr when it is unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// How a display server is reached: the real ones are in DisplayConnection.h.
struct DisplayProbes {
    // An X server at DISPLAY accepts this program (its cookie included).
    std::function<bool(const std::string& display)> xServerAccepts;
    // A Wayland compositor listens on the socket at this path.
    std::function<bool(const std::string& socketPath)> compositorListens;
};

// Qt ends the process with an abort when its platform cannot open a display.
// Asked before the application is made: the one English line that says what to
// do, or nothing when Qt's platform can start. program is how the user started it.
std::optional<std::string> MissingDisplay(const std::string& program, const EnvironmentLookup& lookup,
                                          const DisplayProbes& probes);

}  // namespace afx::qt
