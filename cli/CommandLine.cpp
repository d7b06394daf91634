#include "cli/CommandLine.h"

#include <cstdlib>

#include <QCommandLineParser>
#include <QStringList>

#include "platform/port/PortSettings.h"

namespace cli {
namespace {

constexpr const char* kProgram = "Achsprobe";

constexpr const char* kHelp =
    "Usage: Achsprobe [OPTION]...\n"
    "Jogs a three-axis stepper-motor driver on a PC parallel port (window texts in German).\n"
    "\n"
    "  -h, --help          show this help and exit\n"
    "      --version       show the version and exit\n"
    "      --port MODE     how the ports are reached: auto (the default), ppdev, direct or sim\n"
    "      --lpt1 PORT     where LPT 1 (0x378) really is: a ppdev device (/dev/parport1)\n"
    "                      or an I/O base (0xd010)\n"
    "      --lpt2 PORT     the same for LPT 2 (0x278)\n"
    "      --trace FILE    record every write of the run to FILE as a VCD waveform\n"
    "\n"
    "Each option takes the place of an environment variable: ACHSPROBE_PORT, ACHSPROBE_LPT1,\n"
    "ACHSPROBE_LPT2 and ACHSPROBE_TRACE; given both ways, the option wins.\n"
    "The ports the kernel knows: ls /proc/sys/dev/parport/ (base-addr in each).\n";

CommandLine Failed(const std::string& message)
{
    CommandLine line;
    line.exitStatus = 2;
    line.error = std::string(kProgram) + ": " + message + "\nTry 'Achsprobe --help' for more information.\n";
    return line;
}

// Arguments are bytes, not text in the locale's encoding: each byte is read
// as one Latin-1 character and written back as that byte, so a file name
// reaches the program exactly as given, whatever it holds.
QString FromBytes(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string Bytes(const QString& text)
{
    return text.toLatin1().toStdString();
}

std::string Quoted(const QString& text)
{
    return "\"" + Bytes(text) + "\"";
}

}  // namespace

bool CommandLine::Sets(const std::string& variable) const
{
    for (const auto& [name, value] : environment) {
        if (name == variable) return true;
    }
    return false;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& argument : arguments) list << FromBytes(argument);
    if (list.isEmpty()) list << kProgram;

    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version("version");
    const QCommandLineOption mode("port", {}, "MODE");
    const QCommandLineOption trace("trace", {}, "FILE");
    const QCommandLineOption lpt[] = {{"lpt1", {}, "PORT"}, {"lpt2", {}, "PORT"}};
    QCommandLineParser parser;
    parser.addOptions({help, version, mode, trace, lpt[0], lpt[1]});
    if (!parser.parse(list)) return Failed(Bytes(parser.errorText()));
    if (!parser.positionalArguments().isEmpty()) {
        return Failed("unexpected argument " + Quoted(parser.positionalArguments().first())
                      + ": the program takes options only");
    }

    CommandLine line;
    if (parser.isSet(help) || parser.isSet(version)) {
        line.exitStatus = 0;
        line.output = parser.isSet(help) ? kHelp : std::string(kProgram) + " " + ACHSPROBE_VERSION + "\n";
        return line;
    }
    if (parser.isSet(mode)) {
        const QString value = parser.value(mode);
        if (!port::ParsePortMode(Bytes(value))) {
            return Failed("--port " + Quoted(value) + " is not one of auto, ppdev, direct, sim");
        }
        line.environment.emplace_back(port::kModeVariable, Bytes(value));
    }
    for (int index = 0; index < 2; ++index) {
        if (!parser.isSet(lpt[index])) continue;
        const std::string name = "--" + lpt[index].names().first().toStdString();
        const QString value = parser.value(lpt[index]);
        if (value.isEmpty()) return Failed(name + " needs a ppdev device (/dev/parport1) or an I/O base (0xd010)");
        const port::PortOverride parsed = port::ParseLpt(Bytes(value));
        if (!parsed.error.empty()) return Failed(name + " " + Quoted(value) + " " + parsed.error);
        line.environment.emplace_back(port::kLptVariables[index], Bytes(value));
    }
    if (parser.isSet(trace)) {
        const QString value = parser.value(trace);
        if (value.isEmpty()) return Failed("--trace needs a file name");
        line.environment.emplace_back(port::kTraceVariable, Bytes(value));
    }
    return line;
}

void ApplyEnvironment(const CommandLine& line)
{
    for (const auto& [name, value] : line.environment) ::setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace cli
