#pragma once

#include <functional>
#include <optional>
#include <string>

namespace afx::qt {

// What a variable of the environment holds; nullptr when it is unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// Qt ends the process with an abort when its platform finds no display. Asked
// before the application is made: the one English line that says what to do,
// or nothing when Qt's platform can start. program is how the user started it.
std::optional<std::string> MissingDisplay(const std::string& program, const EnvironmentLookup& lookup);

}  // namespace afx::qt
