/*
 * Turns the typed words and the environment into one CommandLine: either an exit status with a
 * text to print, or the settings of a run. ParseCommandLine reads the words from left to right and
 * returns at the first error, help or version, so the settings are filled only after the whole
 * line has passed. An option's value is checked, then kept as text under the name of its
 * environment variable. SettingsOf looks each variable up among those entries first and in the
 * environment second, which is how an option wins.
 */
#include "cli/CommandLine.h"

#include <array>
#include <string_view>

namespace cli {
namespace {

// The product's name, for the version; messages use the name as typed.
constexpr const char* kProduct = "Achsprobe";

// After "Usage: NAME": the opening and the close both systems share, around
// what each system's ports take.
constexpr const char* kHelpOpening =
    " [OPTION]...\n"
    "Jogs a three-axis stepper-motor driver on a PC parallel port (window texts in German).\n"
    "\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n";
#ifdef _WIN32
constexpr const char* kHelpPorts =
    "      --port MODE     how the ports are reached: auto (the default), direct or sim\n"
    "      --lpt1 ADDRESS  where LPT 1 (0x378) really is: an I/O base (0xD010)\n"
    "      --lpt2 ADDRESS  the same for LPT 2 (0x278)\n";
constexpr const char* kHelpFinding =
    "A card's address: Device Manager, Ports (COM & LPT), its Properties, Resources.\n";
#else
constexpr const char* kHelpPorts =
    "      --port MODE     how the ports are reached: auto (the default), ppdev, direct or sim\n"
    "      --lpt1 PORT     where LPT 1 (0x378) really is: a ppdev device (/dev/parport1)\n"
    "                      or an I/O base (0xd010)\n"
    "      --lpt2 PORT     the same for LPT 2 (0x278)\n";
constexpr const char* kHelpFinding =
    "Qt's own options are set through its environment variables (QT_QPA_PLATFORM=xcb).\n"
    "The ports the kernel knows: ls /proc/sys/dev/parport/ (base-addr in each).\n";
#endif
constexpr const char* kHelpClose =
    "      --trace FILE    record every write of the run to FILE as a VCD waveform\n"
    "\n"
    "Each option takes the place of an environment variable: ACHSPROBE_PORT, ACHSPROBE_LPT1,\n"
    "ACHSPROBE_LPT2 and ACHSPROBE_TRACE; given both ways, the option wins.\n";

std::string Help(const std::string& program)
{
    // The parts are joined with nothing between them: the opening brings its own leading space,
    // and every part must end with a line break.
    return "Usage: " + program + kHelpOpening + kHelpPorts + kHelpClose + kHelpFinding;
}

// The years are joined in by literal concatenation, so ACHSPROBE_COPYRIGHT_YEARS must be a string
// literal.
constexpr const char* kLicence =
    "Copyright (C) " ACHSPROBE_COPYRIGHT_YEARS " Achsprobe developers\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The switch in ParseCommandLine has no default: a name added here without a case there would be
// accepted and then have no effect.
enum class Name { Help, Version, Port, Lpt1, Lpt2, Trace };

struct Option {
    std::string_view name;  // without its dashes
    Name id;
    // Where false, "--name=x" is refused; where true, a missing value is.
    bool takesValue;
};

// Prefixes are matched against this whole table: "--p" means port, while "--l" fits lpt1 and lpt2
// and is refused. A new name can make a prefix ambiguous that worked before.
constexpr std::array<Option, 6> kOptions = {{
    {"help", Name::Help, false},
    {"version", Name::Version, false},
    {"port", Name::Port, true},
    {"lpt1", Name::Lpt1, true},
    {"lpt2", Name::Lpt2, true},
    {"trace", Name::Trace, true},
}};

// Qt's command-line options that have an environment variable: a user who
// types one gets told that variable.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kQtOptions = {{
    {"platform", "QT_QPA_PLATFORM"},
    {"platformtheme", "QT_QPA_PLATFORMTHEME"},
    {"style", "QT_STYLE_OVERRIDE"},
    {"display", "DISPLAY"},
}};

// The program's name as the user typed it ("achsprobe", "Achsprobe.exe"), so
// that the advice to try --help can be typed as it stands.
std::string TypedName(const std::vector<std::string>& arguments)
{
    if (arguments.empty()) return kProduct;
    const std::string& typed = arguments[0];
    // Either separator ends the directory part on both systems: "/usr/bin/achsprobe" gives
    // "achsprobe".
    const std::size_t slash = typed.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? typed : typed.substr(slash + 1);
    // A path that ends in a separator leaves no name, so the product's name stands in.
    return name.empty() ? kProduct : name;
}

CommandLine FailedAs(const std::string& program, const std::string& message)
{
    CommandLine line;
    // Tells a usage error from the 0 of help and version.
    line.exitStatus = 2;
    line.error = program + ": " + message + "\nTry '" + program + " --help' for more information.\n";
    return line;
}

// A repeated option: the last one counts.
void Set(CommandLine& line, const std::string& variable, const std::string& value)
{
    // ValueOf takes the first match, so an older entry left here would win over the newer one.
    // After "--port sim --port direct" only direct remains.
    std::erase_if(line.options, [&](const auto& entry) { return entry.first == variable; });
    line.options.emplace_back(variable, value);
}

// --help and --version answer at once, as GNU's tools do: what follows is not read.
CommandLine Shown(const std::string& text)
{
    // Starts from an empty line, so options already read are dropped. An error further left has
    // returned before this.
    CommandLine line;
    line.exitStatus = 0;
    line.output = text;
    return line;
}

std::string Quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// A word with one dash and more than one letter: not ours, perhaps Qt's or
// one of ours with a dash missing.
std::string UnrecognizedSingleDash(const std::vector<std::string>& arguments, std::size_t index,
                                   const std::string& program)
{
    // The caller has made sure of one dash and at least one character after it.
    const std::string_view word = std::string_view(arguments[index]).substr(1);
    std::string message = "unrecognized option " + Quoted(arguments[index]);
    for (const auto& [qt, variable] : kQtOptions) {
        if (word != qt) continue;
        // The next word is taken for the value only if it has no dash in front: "-platform xcb"
        // yields "QT_QPA_PLATFORM=xcb achsprobe", otherwise "..." stands for the value.
        const bool valued = index + 1 < arguments.size() && !arguments[index + 1].starts_with('-');
        return message + "; Qt's options are set through environment variables (QT_QPA_PLATFORM and friends): "
            + std::string(variable) + "=" + (valued ? arguments[index + 1] : "...") + " " + program;
    }
    // Only a full name gets the hint: "-port" suggests "--port", "-por" does not.
    for (const Option& option : kOptions) {
        if (word == option.name) return message + " (did you mean '--" + std::string(option.name) + "'?)";
    }
    return message;
}

// The option's value where one was given, else the variable's.
const char* ValueOf(const CommandLine& line, const Environment& environment, const char* variable)
{
    // The pointer returned here belongs to the entry in line.options and lasts only until that
    // list changes.
    for (const auto& [name, value] : line.options) {
        if (name == variable) return value.c_str();
    }
    // Calling an empty std::function would throw, so no environment counts as every variable
    // unset.
    return environment ? environment(variable) : nullptr;
}

port::GivenAs HowGiven(const CommandLine& line, const char* variable)
{
    // A setting given neither way also reports Variable.
    return line.Sets(variable) ? port::GivenAs::Option : port::GivenAs::Variable;
}

Settings SettingsOf(const CommandLine& line, const Environment& environment)
{
    Settings settings;
    // All three arguments have the same type, so a swapped order would still compile: mode, LPT 1,
    // LPT 2.
    settings.ports = port::ParsePortSettings(ValueOf(line, environment, port::kModeVariable),
                                             ValueOf(line, environment, port::kLptVariables[0]),
                                             ValueOf(line, environment, port::kLptVariables[1]));
    // Set after the parse, whose result replaces the whole of settings.ports and which is not told
    // where the texts came from.
    settings.ports.modeGivenAs = HowGiven(line, port::kModeVariable);
    // A std::string must not be built from a null pointer; an unset variable leaves the name
    // empty, which means no trace.
    if (const char* trace = ValueOf(line, environment, port::kTraceVariable)) settings.trace = trace;
    settings.traceGivenAs = HowGiven(line, port::kTraceVariable);
    return settings;
}

}  // namespace

bool CommandLine::Sets(const std::string& variable) const
{
    for (const auto& [name, value] : options) {
        if (name == variable) return true;
    }
    return false;
}

// GNU's conventions: --name VALUE or --name=VALUE, an unambiguous prefix of
// a name will do, "--" ends the options. Errors name the option as typed.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const Environment& environment)
{
    CommandLine line;
    const std::string program = TypedName(arguments);
    const auto Failed = [&program](const std::string& message) { return FailedAs(program, message); };
    bool optionsEnded = false;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // An empty word and a lone "-" count as operands too. The length test also makes the look
        // at argument[1] below valid.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            return Failed("extra operand " + Quoted(argument) + ": the program takes options only");
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "-h") return Shown(Help(program));
        if (argument == "-V") return Shown(std::string(kProduct) + " " + ACHSPROBE_VERSION + "\n" + kLicence);
        // Short options are matched only as whole words, so "-hV" ends up here as well.
        if (argument[1] != '-') return Failed(UnrecognizedSingleDash(arguments, index, program));

        // Only the first "=" parts name and value: "--trace=a=b" gives the value "a=b". With none,
        // npos makes substr take the whole word.
        const std::size_t equals = argument.find('=');
        const std::string typed = argument.substr(0, equals);
        const std::string_view name = std::string_view(typed).substr(2);
        const Option* found = nullptr;
        std::vector<const Option*> prefixed;
        for (const Option& option : kOptions) {
            if (option.name == name) {
                found = &option;
                // An exact name beats prefixes gathered before it, which is why the tests below
                // ask for found first.
                break;
            }
            // An empty name, as in "--=x", would be a prefix of every option; skipped here, it is
            // reported as unrecognized instead of ambiguous.
            if (!name.empty() && option.name.starts_with(name)) prefixed.push_back(&option);
        }
        if (!found && prefixed.size() > 1) {
            std::string possibilities;
            for (const Option* option : prefixed) possibilities += " '--" + std::string(option->name) + "'";
            return Failed("option " + Quoted(typed) + " is ambiguous; possibilities:" + possibilities);
        }
        if (!found && prefixed.size() == 1) found = prefixed.front();
        if (!found) return Failed("unrecognized option " + Quoted(typed));

        std::string value;
        if (!found->takesValue) {
            if (equals != std::string::npos) return Failed("option " + Quoted(typed) + " doesn't allow an argument");
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (index + 1 < arguments.size()) {
            // The next word is the value even if it starts with a dash: "--trace --help" traces to
            // a file named "--help". The increment keeps the loop from reading it again as an
            // option.
            value = arguments[++index];
        } else {
            return Failed("option " + Quoted(typed) + " requires an argument");
        }
        const std::string invalid = "invalid argument " + Quoted(value) + " for " + Quoted(typed) + ": ";

        switch (found->id) {
        case Name::Help: return Shown(Help(program));
        case Name::Version: return Shown(std::string(kProduct) + " " + ACHSPROBE_VERSION + "\n" + kLicence);
        case Name::Port:
            // The parsed mode is used only as a check. The text is stored, so that SettingsOf
            // parses options and variables the same way.
            if (!port::ParsePortMode(value)) return Failed(invalid + "not one of auto, ppdev, direct, sim");
            Set(line, port::kModeVariable, value);
            break;
        case Name::Lpt1:
        case Name::Lpt2: {
            const int lpt = found->id == Name::Lpt1 ? 0 : 1;
            if (value.empty()) return Failed(invalid + "a ppdev device (/dev/parport1) or an I/O base (0xd010) is needed");
            const port::PortOverride parsed = port::ParseLpt(value);
            // The error text continues a sentence that begins with "it".
            if (!parsed.error.empty()) return Failed(invalid + "it " + parsed.error);
            Set(line, port::kLptVariables[lpt], value);
            break;
        }
        case Name::Trace:
            if (value.empty()) return Failed(invalid + "a file name is needed");
            Set(line, port::kTraceVariable, value);
            break;
        }
    }
    // Help, version and errors have returned by now, with default settings and the environment
    // unread.
    line.settings = SettingsOf(line, environment);
    return line;
}

}  // namespace cli
