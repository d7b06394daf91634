#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/port/PortSettings.h"

namespace cli {

// A variable's value, or nullptr where it is unset.
using Environment = std::function<const char*(const char* variable)>;

// What the run is set to: each option over the environment variable of the
// same setting. The program reads its variables here and nowhere else.
struct Settings {
    port::PortSettings ports;
    std::string trace;  // the file every write goes to; empty: none
    port::GivenAs traceGivenAs = port::GivenAs::Variable;
};

// What the command line asks for.
struct CommandLine {
    std::optional<int> exitStatus;  // set: print and end with it, no window
    std::string output;             // for stdout: the help or the version
    std::string error;              // for stderr
    std::vector<std::pair<std::string, std::string>> options;  // the variables the options set, and their values, in order
    Settings settings;

    // Whether an option set the variable.
    bool Sets(const std::string& variable) const;
};

// arguments[0] is the program; environment gives the variables (none when
// empty). Needs no application object, so that it runs before anything else.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const Environment& environment = {});

}  // namespace cli
