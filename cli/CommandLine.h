#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cli {

// What the command line asks for. Each port option stands for the
// environment variable of the same setting, so the port layer reads one
// place; set from the command line, it replaces the variable's value.
struct CommandLine {
    std::optional<int> exitStatus;  // set: print and end with it, no window
    std::string output;             // for stdout: the help or the version
    std::string error;              // for stderr
    std::vector<std::pair<std::string, std::string>> environment;  // variable, value; in the order given

    // Whether an option set the variable.
    bool Sets(const std::string& variable) const;
};

// arguments[0] is the program. Needs no application object, so that it runs
// before anything reads the environment.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Puts the options' values into the environment.
void ApplyEnvironment(const CommandLine& line);

}  // namespace cli
