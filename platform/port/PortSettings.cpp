/*
 * Turns the raw text of the port settings into a PortSettings value and gives messages their names
 * for ports, addresses and options. ParsePortSettings sends the mode through ParsePortMode and
 * each LPT value through ParseOverride, which calls ParseLpt and puts the variable's name before
 * its error. Malformed text stops nothing: it becomes an error string beside the defaults, for
 * PrintSettingErrors to write out afterwards.
 */
#include "platform/port/PortSettings.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <string_view>

#include "platform/port/PortConstants.h"

namespace port {
namespace {

// The null test has to come first: only then may the first character be read, or a string_view be
// made of the value.
bool IsSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

std::string Quoted(const char* variable, std::string_view value)
{
    return std::string(variable) + "=\"" + std::string(value) + "\"";
}

// The whole text as a number, or nothing; too large a number is kept too large.
std::optional<unsigned long> ParseNumber(std::string_view digits, int radix)
{
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, radix);
    // A stop before the end means a stray character, as in "12x". This test precedes the overflow
    // test, so digits that are too many and end in a letter are still no number.
    if (digits.empty() || end != digits.data() + digits.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) return std::numeric_limits<unsigned long>::max();
    return error == std::errc() ? std::optional(value) : std::nullopt;
}

PortOverride ParseOverride(int index, std::string_view text)
{
    PortOverride result = ParseLpt(text);
    if (!result.error.empty()) {
        // ParseLpt's error starts with a verb, so the quoted setting becomes its subject:
        // ACHSPROBE_LPT1="foo" is neither a ppdev device ...
        result.error = Quoted(kLptVariables[index], text) + " " + result.error + "; " + texts::LptName(index) + " ("
            + texts::HexAddress(kLogicalAddresses[index]) + ") is simulated.";
    }
    return result;
}

}  // namespace

std::string texts::LptName(int index) { return "LPT " + std::to_string(index + 1); }

std::string texts::HexAddress(std::uint16_t address)
{
    // The longest result, "0xffff", takes 7 bytes with its terminator.
    char text[8];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(address));
    return text;
}

// The match is exact: "Auto" or "sim " gives nothing.
std::optional<PortMode> ParsePortMode(std::string_view text)
{
    if (text == "auto") return PortMode::Auto;
    if (text == "ppdev") return PortMode::Ppdev;
    if (text == "direct") return PortMode::Direct;
    if (text == "sim") return PortMode::Simulated;
    return std::nullopt;
}

PortOverride ParseLpt(std::string_view text)
{
    PortOverride result;
    if (text.empty()) return result;
    // A leading slash alone makes the text a device; whether that path exists is not looked at
    // here.
    if (text.front() == '/') {
        result.device = std::string(text);
        return result;
    }
    // from_chars takes no 0x prefix, so it is cut off before parsing. A bare "0x" is too short to
    // count as hex and fails as decimal at the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::optional<unsigned long> value = hex ? ParseNumber(text.substr(2), 16) : ParseNumber(text, 10);
    if (!value) {
        result.error = "is neither a ppdev device (/dev/parport1) nor an I/O base (0xd010 or 53264)";
    } else if (!hex && text[0] == '0' && *value != 0) {
        // 0378 may be meant as hex: better ask than drive the wrong address.
        const std::string digits(text.substr(text.find_first_not_of('0')));
        result.error = "has a leading zero: write 0x" + digits + " for hex or " + digits + " for decimal";
    } else if (*value < kLowestBase || *value > kHighestBase) {
        result.error = "is outside the I/O bases a port can have ("
            + texts::HexAddress(static_cast<std::uint16_t>(kLowestBase)) + " to "
            + texts::HexAddress(static_cast<std::uint16_t>(kHighestBase)) + ")";
    } else {
        // The range was checked at full width; narrowed first, 0x10378 would have turned into
        // 0x378.
        result.base = static_cast<std::uint16_t>(*value);
    }
    return result;
}

std::string OptionOf(std::string_view variable)
{
    for (std::size_t index = 0; index < kLptVariables.size(); ++index) {
        if (variable == kLptVariables[index]) return kLptOptions[index];
    }
    if (variable == kModeVariable) return "--port";
    if (variable == kTraceVariable) return "--trace";
    // A variable with no option keeps its own name, so the texts still have something to show.
    return std::string(variable);
}

std::string SettingName(std::string_view variable, GivenAs given)
{
    return given == GivenAs::Option ? OptionOf(variable) : std::string(variable);
}

std::string SettingAsGiven(std::string_view variable, std::string_view value, GivenAs given)
{
    return SettingName(variable, given) + (given == GivenAs::Option ? " " : "=") + std::string(value);
}

PortSettings ParsePortSettings(const char* mode, const char* lpt1, const char* lpt2)
{
    PortSettings settings;
    if (IsSet(mode)) {
        if (const std::optional<PortMode> parsed = ParsePortMode(mode)) {
            settings.mode = *parsed;
        } else {
            // The mode itself stays Auto here, so modeError has to be looked at before mode is
            // trusted.
            settings.modeError = Quoted(kModeVariable, mode)
                + " is not one of auto, ppdev, direct, sim; every port is simulated.";
        }
    }
    const std::array<const char*, 2> values = {lpt1, lpt2};
    for (int index = 0; index < 2; ++index) {
        if (IsSet(values[index])) settings.lpt[index] = ParseOverride(index, values[index]);
    }
    return settings;
}

void PrintSettingErrors(const PortSettings& settings)
{
    if (!settings.modeError.empty()) std::fprintf(stderr, "Achsprobe: %s\n", settings.modeError.c_str());
    for (const PortOverride& lpt : settings.lpt) {
        if (!lpt.error.empty()) std::fprintf(stderr, "Achsprobe: %s\n", lpt.error.c_str());
    }
}

}  // namespace port
