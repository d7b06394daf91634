#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "jog/wiring/ParallelPort.h"

namespace port {

inline constexpr const char* kModeVariable = "ACHSPROBE_PORT";
inline constexpr std::array<const char*, 2> kLptVariables = {"ACHSPROBE_LPT1", "ACHSPROBE_LPT2"};
// The command line's options for the same settings.
inline constexpr std::array<const char*, 2> kLptOptions = {"--lpt1", "--lpt2"};
// The file that keeps every write of the run as a waveform.
inline constexpr const char* kTraceVariable = "ACHSPROBE_TRACE";

// LPT 1 and LPT 2: the two addresses the engine writes.
inline constexpr std::array<std::uint16_t, 2> kLogicalAddresses = {
    static_cast<std::uint16_t>(lpt::kLpt1Address), static_cast<std::uint16_t>(lpt::kLpt2Address)};

// How every text names a port: "LPT 1", "LPT 2" as the port list shows
// them, and an address as "0x378".
namespace texts {
std::string LptName(int index);
std::string HexAddress(std::uint16_t address);
}  // namespace texts

enum class PortMode { Auto, Ppdev, Direct, Simulated };

// How the user gave a setting: texts then name what the user typed ("--port
// sim"), not a variable the user never saw.
enum class GivenAs { Variable, Option };

// Where LPT 1 or LPT 2 really sits, when the user says so: a ppdev device or
// an I/O base. Both empty: at its usual address.
struct PortOverride {
    std::string device;
    std::optional<std::uint16_t> base;
    std::string error;  // the setting was malformed: this port is simulated
};

struct PortSettings {
    PortMode mode = PortMode::Auto;
    std::string modeError;  // the mode was malformed: every port is simulated
    GivenAs modeGivenAs = GivenAs::Variable;
    std::array<PortOverride, 2> lpt;  // [0] LPT 1, [1] LPT 2
};

// "auto", "ppdev", "direct" or "sim"; nothing for any other text.
std::optional<PortMode> ParsePortMode(std::string_view text);

// A device or an I/O base; a malformed one's error says why in words that
// follow the setting's name ("is neither a ppdev device ...").
PortOverride ParseLpt(std::string_view text);

// The option that stands for a variable: "--lpt1" for ACHSPROBE_LPT1.
std::string OptionOf(std::string_view variable);

// "--trace" or "ACHSPROBE_TRACE", as the user gave the setting.
std::string SettingName(std::string_view variable, GivenAs given);
// "--port sim" or "ACHSPROBE_PORT=sim".
std::string SettingAsGiven(std::string_view variable, std::string_view value, GivenAs given);

// Each argument is a variable's value; nullptr and "" both mean unset. The
// command line (cli/) reads the variables and puts its options over them.
PortSettings ParsePortSettings(const char* mode, const char* lpt1, const char* lpt2);

// Prints every error of the settings to stderr.
void PrintSettingErrors(const PortSettings& settings);

}  // namespace port
