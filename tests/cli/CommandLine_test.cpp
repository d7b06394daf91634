// The command line: a table of arguments and what each leads to, and the
// program itself ending without a window where an option says so.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cli/CommandLine.h"
#include "platform/port/PortRouter.h"
#include "platform/scope/Trace.h"
#include "tests/support/TempFolder.h"
#include "platform/framework/qt/DisplayCheck.h"
#include "platform/framework/qt/PlatformChoice.h"
#include "platform/port/PortSettings.h"
#include "platform/port/choice/ChoiceTexts.h"
#include "platform/scope/OutputFileErrors.h"

namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;
// Opens with the line feed that ends the error line, so the text before it comes without one. It
// spells the program as Achsprobe and therefore fits only runs whose first argument ends in that
// name.
constexpr const char* kTryHelp = "\nTry 'Achsprobe --help' for more information.\n";

// Builds the full text expected for a rejected command line from its middle part. Error("option
// '--port' requires an argument") gives "Achsprobe: option '--port' requires an argument", a line
// feed, and the line of advice.
std::string Error(const std::string& message)
{
    return "Achsprobe: " + message + kTryHelp;
}

// Calls the parser directly and starts no process. In the table a row either lets the program go
// on, with the settings its options gave, or ends it with a status and a text on just one of the
// two outputs.
TEST(CommandLine, EachArgumentListLeadsToItsOutcome)
{
    const struct Case {
        std::vector<std::string> arguments;
        // Empty where the program is to go on and start, 0 where help or the version was asked
        // for, 2 where an argument was refused.
        std::optional<int> exitStatus;
        // Compared only over its own length, so that a help row needs no more than the first line
        // of the help.
        std::string output;  // its start
        // Compared in full, including the advice that Error() adds.
        std::string error;
        // The options as the variables they stand for. They are compared as a whole list, so a
        // repeated option must leave one entry with its last value: --port sim --port direct
        // leaves ACHSPROBE_PORT=direct alone.
        Environment environment;
    } kCases[] = {
        {{}, std::nullopt, "", "", {}},
        {{"--help"}, 0, "Usage: Achsprobe [OPTION]...\n", "", {}},
        {{"-h", "--port", "fast"}, 0, "Usage: Achsprobe [OPTION]...\n", "", {}},
        {{"--version"}, 0, "Achsprobe 1.0.0.1\n", "", {}},
        {{"--port", "sim"}, std::nullopt, "", "", {{"ACHSPROBE_PORT", "sim"}}},
        {{"--port=ppdev", "--lpt1", "/dev/parport1", "--lpt2=0xd010", "--trace", "run.vcd"}, std::nullopt, "", "",
         {{"ACHSPROBE_PORT", "ppdev"}, {"ACHSPROBE_LPT1", "/dev/parport1"}, {"ACHSPROBE_LPT2", "0xd010"},
          {"ACHSPROBE_TRACE", "run.vcd"}}},
        {{"--lpt2", "53264"}, std::nullopt, "", "", {{"ACHSPROBE_LPT2", "53264"}}},
        {{"--port", "sim", "--port", "direct"}, std::nullopt, "", "", {{"ACHSPROBE_PORT", "direct"}}},
        // A file name is bytes: what is no UTF-8 stays as given.
        {{"--trace", "t\xff.vcd"}, std::nullopt, "", "", {{"ACHSPROBE_TRACE", "t\xff.vcd"}}},
        {{"--trace=/tmp/\xe4\xf6.vcd"}, std::nullopt, "", "", {{"ACHSPROBE_TRACE", "/tmp/\xe4\xf6.vcd"}}},

        {{"--vers"}, 0, "Achsprobe 1.0.0.1\n", "", {}},
        {{"--help", "--bogus"}, 0, "Usage: Achsprobe [OPTION]...\n", "", {}},
        {{"--trace", "-x"}, std::nullopt, "", "", {{"ACHSPROBE_TRACE", "-x"}}},
        {{"--", "--port"}, 2, "", Error("extra operand '--port': the program takes options only"), {}},

        // Every error in one style, naming the option as it was typed.
        {{"--port", "fast"}, 2, "", Error("invalid argument 'fast' for '--port': not one of auto, ppdev, direct, sim"),
         {}},
        {{"--po=fast"}, 2, "", Error("invalid argument 'fast' for '--po': not one of auto, ppdev, direct, sim"), {}},
        {{"--port"}, 2, "", Error("option '--port' requires an argument"), {}},
        {{"--port", "f\xe4st"}, 2, "", Error("invalid argument 'f\xe4st' for '--port': not one of auto, ppdev, direct, sim"),
         {}},
        {{"--lpt1", "parport1"}, 2, "",
         Error("invalid argument 'parport1' for '--lpt1': it is neither a ppdev device (/dev/parport1) nor an I/O "
               "base (0xd010 or 53264)"),
         {}},
        {{"--lpt2", "0378"}, 2, "",
         Error("invalid argument '0378' for '--lpt2': it has a leading zero: write 0x378 for hex or 378 for decimal"),
         {}},
        {{"--lpt1", "0x10"}, 2, "",
         Error("invalid argument '0x10' for '--lpt1': it is outside the I/O bases a port can have (0x100 to 0xfffd)"),
         {}},
        {{"--lpt1="}, 2, "",
         Error("invalid argument '' for '--lpt1': a ppdev device (/dev/parport1) or an I/O base (0xd010) is needed"),
         {}},
        {{"--lpt", "1"}, 2, "", Error("option '--lpt' is ambiguous; possibilities: '--lpt1' '--lpt2'"), {}},
        {{"--trace", ""}, 2, "", Error("invalid argument '' for '--trace': a file name is needed"), {}},
        {{"--verbose"}, 2, "", Error("unrecognized option '--verbose'"), {}},
        {{"--bogus=1"}, 2, "", Error("unrecognized option '--bogus'"), {}},
        {{"-x"}, 2, "", Error("unrecognized option '-x'"), {}},
        {{"-style"}, 2, "",
         Error("unrecognized option '-style'; Qt's options are set through environment variables "
               "(QT_QPA_PLATFORM and friends): QT_STYLE_OVERRIDE=... Achsprobe"),
         {}},
        {{"-port", "sim"}, 2, "", Error("unrecognized option '-port' (did you mean '--port'?)"), {}},
        {{"-platform", "offscreen"}, 2, "",
         Error("unrecognized option '-platform'; Qt's options are set through environment variables "
               "(QT_QPA_PLATFORM and friends): QT_QPA_PLATFORM=offscreen Achsprobe"),
         {}},
        {{"--version=2"}, 2, "", Error("option '--version' doesn't allow an argument"), {}},
        {{"-V"}, 0, "Achsprobe 1.0.0.1\n", "", {}},
        {{"-V", "--bogus"}, 0, "Achsprobe 1.0.0.1\n", "", {}},
        {{"trace.vcd"}, 2, "", Error("extra operand 'trace.vcd': the program takes options only"), {}},
    };
    for (const Case& item : kCases) {
        // The rows have no names, so a failure is labelled with the row's arguments, each followed
        // by a space.
        std::string name;
        for (const std::string& argument : item.arguments) name += argument + " ";
        SCOPED_TRACE(name);
        // The parser takes the first element as the program's own name, as in argv. Its folder
        // must be gone from the messages, or they would not match the "Achsprobe: " that Error()
        // puts in front.
        std::vector<std::string> arguments = {"/usr/bin/Achsprobe"};
        arguments.insert(arguments.end(), item.arguments.begin(), item.arguments.end());
        const cli::CommandLine line = cli::ParseCommandLine(arguments);
        EXPECT_EQ(line.exitStatus, item.exitStatus);
        // substr from 0 takes what there is when the output is shorter than expected, so a short
        // output fails the comparison and throws nothing.
        EXPECT_EQ(line.output.substr(0, item.output.size()), item.output);
        // With an empty expectation the line above compares two empty strings and passes whatever
        // was printed. This check makes such a row demand that nothing was printed.
        EXPECT_EQ(line.output.empty(), item.output.empty());
        EXPECT_EQ(line.error, item.error);
        EXPECT_EQ(line.options, item.environment);
    }
}

// The messages name the program as the user typed it, so that the advice can
// be typed as it stands; the version keeps the product's name.
TEST(CommandLine, MessagesNameTheProgramAsTyped)
{
    // The name is what follows the last slash or backslash, with an extension such as .exe kept.
    // An empty first argument falls back to Achsprobe.
    const struct {
        const char* typed;
        const char* name;
    } kCases[] = {
        {"achsprobe", "achsprobe"},
        {"/usr/bin/achsprobe", "achsprobe"},
        {"./build-run/Achsprobe", "Achsprobe"},
        {"C:\\Achsprobe\\Achsprobe.exe", "Achsprobe.exe"},
        {"", "Achsprobe"},
    };
    for (const auto& item : kCases) {
        SCOPED_TRACE(item.typed);
        // A std::string, because the expected texts are joined to it with + and its length is
        // needed below.
        const std::string name = item.name;
        EXPECT_EQ(cli::ParseCommandLine({item.typed, "--bogus"}).error,
                  name + ": unrecognized option '--bogus'\nTry '" + name + " --help' for more information.\n");
        // 7 is the length of "Usage: ". For achsprobe the first 16 characters are compared, 7 and
        // the name's 9.
        EXPECT_EQ(cli::ParseCommandLine({item.typed, "--help"}).output.substr(0, 7 + name.size()), "Usage: " + name);
        // 18 characters are the whole first line: 9 for the name, a space, 7 for the version
        // number and the line feed. The name typed has no part in it.
        EXPECT_EQ(cli::ParseCommandLine({item.typed, "-V"}).output.substr(0, 18), "Achsprobe 1.0.0.1\n");
    }
}

// The option replaces its variable; a variable without an option stays. The
// settings are values: the environment is only the lookup handed in, and
// nothing is written back to it.
TEST(CommandLine, OptionsWinOverTheEnvironmentAndLeaveTheRest)
{
    // All four variables are set, while the command line below gives two options. That shows both
    // halves of the rule in one parse: the port mode and LPT1 are replaced, LPT2 and the trace
    // stay.
    const std::map<std::string, std::string> variables = {
        {"ACHSPROBE_PORT", "direct"}, {"ACHSPROBE_LPT1", "/dev/parport4"}, {"ACHSPROBE_LPT2", "0xd030"},
        {"ACHSPROBE_TRACE", "env.vcd"}};
    // Answers like getenv: null for a name it does not know, otherwise a pointer into the map's
    // own string. The map must stay unchanged while such a pointer is in use.
    const cli::Environment environment = [&variables](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
    // Kept as a pointer, and EXPECT_EQ on two char pointers compares the addresses, not the texts.
    // Where the variable is unset both are null, which passes as well.
    const char* const before = std::getenv("ACHSPROBE_LPT1");
    const cli::Settings given
        = cli::ParseCommandLine({"Achsprobe", "--port", "sim", "--lpt1", "0xd010"}, environment).settings;
    EXPECT_EQ(given.ports.mode, port::PortMode::Simulated);
    EXPECT_EQ(given.ports.lpt[0].base, 0xd010);
    // The option replaces the whole setting: nothing of the variable's /dev/parport4 may remain
    // beside the base the option gave.
    EXPECT_EQ(given.ports.lpt[0].device, "");
    EXPECT_EQ(given.ports.lpt[1].base, 0xd030);
    EXPECT_EQ(given.trace, "env.vcd");
    EXPECT_EQ(std::getenv("ACHSPROBE_LPT1"), before) << "the process's environment is left alone";

    // Parsed without a lookup. The mode, LPT1 and the trace must then have their defaults even if
    // the process running the tests has these variables set.
    const cli::Settings none = cli::ParseCommandLine({"Achsprobe", "--lpt2", "0x278"}).settings;
    EXPECT_EQ(none.ports.mode, port::PortMode::Auto) << "no lookup: no variable";
    // No base is an empty optional, not 0.
    EXPECT_EQ(none.ports.lpt[0].base, std::nullopt);
    EXPECT_EQ(none.ports.lpt[1].base, 0x278);
    EXPECT_EQ(none.trace, "");
}

// A setting's texts name the option when the command line gave it, and the
// variable when the environment did.
TEST(CommandLine, TextsNameTheOptionOrTheVariableTheUserUsed)
{
    // Knows one variable only. The name is compared as a string_view, since == on two char
    // pointers would compare addresses.
    const cli::Environment environment = [](const char* name) -> const char* {
        return std::string_view(name) == "ACHSPROBE_PORT" ? "sim" : nullptr;
    };
    // No lookup is handed in, so the mode and the trace can come from the options only.
    const cli::Settings options = cli::ParseCommandLine({"Achsprobe", "--port", "sim", "--trace", "run.vcd"}).settings;
    EXPECT_EQ(port::texts::SimulationAsked(options.ports), "so eingestellt (--port sim)");
    EXPECT_EQ(port::SettingName(port::kTraceVariable, options.traceGivenAs), "--trace");
    // The same mode as above, now from the variable, so the text must change from --port sim to
    // ACHSPROBE_PORT=sim.
    const cli::Settings variables = cli::ParseCommandLine({"Achsprobe"}, environment).settings;
    EXPECT_EQ(port::texts::SimulationAsked(variables.ports), "so eingestellt (ACHSPROBE_PORT=sim)");
    // Neither an option nor the lookup gave a trace here: a setting nobody gave goes by its
    // variable's name.
    EXPECT_EQ(port::SettingName(port::kTraceVariable, variables.traceGivenAs), "ACHSPROBE_TRACE");
    // 24 is the length of "Aufzeichnung (--trace): ", so just the start that names the setting is
    // compared, not the reason after it.
    EXPECT_EQ(scope::texts::TraceStopped("X.", "--trace").substr(0, 24), "Aufzeichnung (--trace): ");
}

// The trace is made under the name given, byte for byte, as the variable would make it.
TEST(CommandLine, TraceNameThatIsNoUtf8NamesTheFileItWritesExactly)
{
    const TempFolder folder;
    // The byte 0xff occurs in no UTF-8 text, so a conversion on the way to the file system would
    // change the name or lose it.
    const std::string name = folder.Path().string() + "/t\xff.vcd";
    // Simulated ports and a folder that does not exist keep the test off the machine's real ports.
    // The router is declared before the trace and so outlives it.
    port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    const cli::Settings settings = cli::ParseCommandLine({"Achsprobe", "--trace", name}).settings;
    {
        // The trace lives in a block of its own, so that it is destroyed before the folder is
        // listed.
        const scope::CTrace trace(settings.trace, port::Router());
        ASSERT_TRUE(trace.Active());
    }
    // Every entry of the folder is collected, not just the one expected, so a second file under a
    // converted name fails the test too.
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        made.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(made, std::vector<std::string>{"t\xff.vcd"});
}

// What a run of the real program left behind, as RunProgram returns it.
struct ProgramRun {
    // Stays -1 where no exit status was obtained: the command could not be started, or it did not
    // exit normally.
    int status = -1;
    std::string output;  // stdout and stderr
};

// environment: "NAME=value ..." put before the program by env(1).
ProgramRun RunProgram(const std::string& arguments, const std::string& environment = "")
{
    // A window would keep it running: the time-out, a guard against that hang only, ends it with 124.
    const std::string command = "timeout 600 env " + environment + " " + std::string(ACHSPROBE_PROGRAM) + " "
        + arguments + " 2>&1";
    ProgramRun run;
    // popen hands the command to the shell, which splits and interprets both parameters. A value
    // with a semicolon, such as wayland;xcb, must therefore come in quotes, or the shell would end
    // the command there.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, read);
    // pclose waits for the command and returns a wait status, from which the exit code has to be
    // taken. It comes after the output was read to its end, as a program with more to say than the
    // pipe holds would otherwise not finish.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs the built program, where the table above only calls the parser: the outcome must also reach
// the process's exit status and its output, before a window is opened.
TEST(CommandLine, ProgramEndsWithoutAWindowOnHelpVersionAndEveryBadOption)
{
    // Compared in full, unlike in the parser's table. The rows with Error() hold only if the built
    // program's file is called Achsprobe.
    const struct {
        const char* arguments;
        int status;
        std::string output;
    } kCases[] = {
        {"--version", 0,
         "Achsprobe 1.0.0.1\n"
         "Copyright (C) 2025-2026 Achsprobe developers\n"
         "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n"},
        {"--port fast", 2, Error("invalid argument 'fast' for '--port': not one of auto, ppdev, direct, sim")},
        {"--lpt1", 2, Error("option '--lpt1' requires an argument")},
    };
    for (const auto& item : kCases) {
        SCOPED_TRACE(item.arguments);
        const ProgramRun run = RunProgram(item.arguments);
        EXPECT_EQ(run.status, item.status);
        EXPECT_EQ(run.output, item.output);
    }
    // The help is long and free to change, so one option's line stands for the whole.
    const ProgramRun help = RunProgram("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--trace FILE"), std::string::npos) << help.output;
}

// The whole message for a start without any display. platform is empty, or names the user's choice
// and ends in ", and ", so that the sentence runs on into "DISPLAY and WAYLAND_DISPLAY are unset".
std::string NoDisplay(const std::string& platform)
{
    return "Achsprobe: there is no display to open the window on (" + platform
        + "DISPLAY and WAYLAND_DISPLAY are unset): start it on a desktop, or under a virtual X server: xvfb-run -a "
        + ACHSPROBE_PROGRAM + " (Debian package xvfb)\n";
}

// Qt would abort (status 134) where its platform finds no display server.
TEST(CommandLine, ProgramWithoutADisplaySaysWhatToDoAndEndsWithStatus1)
{
    // The rows differ in QT_QPA_PLATFORM only. The message must repeat its value as it was set,
    // with the whole list and a plugin's arguments (wayland;xcb:dpi=96).
    const struct {
        const char* environment;
        std::string output;
    } kCases[] = {
        {"-u QT_QPA_PLATFORM", NoDisplay("")},
        {"QT_QPA_PLATFORM=xcb", NoDisplay("QT_QPA_PLATFORM=xcb, and ")},
        {"QT_QPA_PLATFORM='wayland;xcb:dpi=96'", NoDisplay("QT_QPA_PLATFORM=wayland;xcb:dpi=96, and ")},
    };
    for (const auto& item : kCases) {
        SCOPED_TRACE(item.environment);
        // Takes the display of the desktop the tests may run on away from the program.
        // WAYLAND_SOCKET has to go as well, since a connection handed over in it counts as a
        // display.
        const ProgramRun run =
            RunProgram("", std::string("-u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET ") + item.environment);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, item.output);
    }
}

// The whole message for displays that are named but cannot be used. reasons has no full stop;
// several are joined with "; " by the caller.
std::string Unreachable(const std::string& reasons)
{
    return "Achsprobe: cannot open a window: " + reasons
        + ": start it on a desktop, or under a virtual X server: xvfb-run -a " + ACHSPROBE_PROGRAM
        + " (Debian package xvfb)\n";
}

// One reason covers both a server that is not there and one that refuses, which is why the two
// tests below can share it. display includes its colon, as in ":990".
std::string NoXServer(const std::string& display)
{
    return "no X server at DISPLAY=" + display
        + " lets it connect (none runs there, or XAUTHORITY does not hold its cookie)";
}

// An X display number no server has here now.
std::string FreeXDisplay()
{
    // Starts high, away from the low numbers desktops use, and counts up past each socket file
    // found: if X990 and X991 exist, the result is ":992".
    int number = 990;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    return ":" + std::to_string(number);
}

// A display that is named but cannot be opened: Qt would abort with 134.
TEST(CommandLine, ProgramWithAnUnreachableDisplaySaysWhyInOneLineAndEndsWithStatus1)
{
    const TempFolder runtime;  // an XDG_RUNTIME_DIR where no compositor listens
    const std::string x = FreeXDisplay();
    // The folder is new and empty, so no socket can be at this path.
    const std::string wayland = (runtime.Path() / "wayland-9").string();
    // The reason names both the path that was tried and the variable's value, since the path is
    // put together from XDG_RUNTIME_DIR and WAYLAND_DISPLAY.
    const std::string noCompositor = "no Wayland compositor listens at " + wayland + " (WAYLAND_DISPLAY=wayland-9)";
    // The last row names both servers. Its reasons must come in the order of the list in
    // QT_QPA_PLATFORM, Wayland first.
    const struct {
        std::string environment;
        std::string output;
    } kCases[] = {
        {"-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=" + x, Unreachable(NoXServer(x))},
        {"-u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-9", Unreachable(noCompositor)},
        {"QT_QPA_PLATFORM='wayland;xcb' WAYLAND_DISPLAY=wayland-9 DISPLAY=" + x,
         Unreachable(noCompositor + "; " + NoXServer(x))},
    };
    for (const auto& item : kCases) {
        SCOPED_TRACE(item.environment);
        // The order matters to env(1): it stops taking options at the first NAME=value. The -u
        // parts therefore stand in front, and XDG_RUNTIME_DIR is added at the end.
        const ProgramRun run =
            RunProgram("", "-u WAYLAND_SOCKET " + item.environment + " XDG_RUNTIME_DIR=" + runtime.Path().string());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, item.output);
    }
}

// A server that is there but refuses this user, as after a stale ssh -X or
// under sudo without the cookie: an X server whose cookie the program lacks.
TEST(CommandLine, ProgramRefusedByTheXServerSaysWhyInOneLineAndEndsWithStatus1)
{
    // The shell looks for Xvfb before anything is set up; a machine without it skips the test
    // instead of failing it.
    if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "no Xvfb (Debian package xvfb)";
    const TempFolder folder;
    // The server knows one cookie, for any display; the program has none.
    const std::string cookies = (folder.Path() / "cookies").string();
    // An empty file named in XAUTHORITY. Without that variable the X library would look in the
    // user's own ~/.Xauthority.
    const std::string noCookies = (folder.Path() / "no-cookies").string();
    {
        // An Xauthority entry, whose numbers take two bytes, high byte first: the family, the
        // lengths of the address and the display number, both 0, and 18, the length of the name
        // that follows.
        std::string entry = {'\xff', '\xff', 0, 0, 0, 0, 0, 18};  // any family and address, any display
        entry += "MIT-MAGIC-COOKIE-1";
        // The braces make a string of the two bytes 0 and 16, the length of the cookie, which is
        // the 16 characters after it.
        entry += std::string{0, 16} + "0123456789abcdef";
        std::FILE* file = std::fopen(cookies.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // Written by its size, since the entry has zero bytes in it and a call for C strings would
        // stop at the first.
        std::fwrite(entry.data(), 1, entry.size(), file);
        std::fclose(file);
        std::fclose(std::fopen(noCookies.c_str(), "w"));
    }
    // Xvfb names its display on the pipe once it takes connections.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Puts the pipe's write end at descriptor 3 in the server, the number that -displayfd is given
    // below.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // With -displayfd the server picks a free display number itself, so the test cannot collide
    // with one in use. With -auth it demands the cookie of whoever connects.
    std::vector<std::string> words = {"Xvfb", "-displayfd", "3", "-auth", cookies, "-nolisten", "tcp"};
    std::vector<char*> argv;
    // argv holds pointers into words, which must not be changed from here until the server is
    // started. The null pointer after the loop marks the end of the list.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t server = 0;
    // posix_spawnp returns the error number itself, and 0 when the server was started.
    ASSERT_EQ(posix_spawnp(&server, "Xvfb", &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The test's own copy of the write end has to be closed: otherwise the read below would wait
    // for ever if the server ended without naming a display.
    close(pipeEnds[1]);
    std::string number;
    char c = 0;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeEnds[0]);
    const std::string display = ":" + number;
    const ProgramRun run = RunProgram("", "-u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM DISPLAY=" + display
                                              + " XAUTHORITY=" + noCookies);
    // The server is ended and waited for before anything is checked, because a failing ASSERT
    // leaves the test at once and would leave the server running.
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    // No number was read if the pipe closed first. The run above then had the display ":", so its
    // result says nothing.
    ASSERT_FALSE(number.empty()) << "Xvfb named no display";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, Unreachable(NoXServer(display)));
}

// Where Qt can start, the check stays out of its way; where it cannot, it says
// why for every server Qt would try.
TEST(CommandLine, DisplayCheckLetsEveryUsablePlatformStart)
{
    using Variables = std::vector<std::pair<const char*, const char*>>;
    // Probes stand in for the servers, so no row needs a real one. Where QT_QPA_PLATFORM is unset,
    // one display that works is enough: the stale :5 beside wayland-0 passes. Where it is set,
    // only the platforms listed count, and the reasons follow the list's order.
    const struct {
        const char* name;
        Variables variables;
        // Empty where Qt can start and the check must return nothing. Any other text is the reason
        // expected between the message's fixed beginning and end.
        std::optional<std::string> reasons;  // "unset": the message for no display at all
    } kCases[] = {
        {"nothing set", {}, "unset"},
        {"empty values count as unset", {{"DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, "unset"},
        {"X11", {{"DISPLAY", ":0"}}, std::nullopt},
        {"X11 refusing", {{"DISPLAY", ":5"}}, NoXServer(":5")},
        {"Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/user/7"}}, std::nullopt},
        {"Wayland by its path", {{"WAYLAND_DISPLAY", "/run/user/7/wayland-0"}}, std::nullopt},
        {"Wayland without compositor", {{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", "/run/user/7"}},
         "no Wayland compositor listens at /run/user/7/wayland-1 (WAYLAND_DISPLAY=wayland-1)"},
        {"Wayland without a runtime folder", {{"WAYLAND_DISPLAY", "wayland-0"}},
         "WAYLAND_DISPLAY=wayland-0 names a socket in XDG_RUNTIME_DIR, which is unset"},
        {"a stale X display beside a working compositor",
         {{"DISPLAY", ":5"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/user/7"}}, std::nullopt},
        {"X11 chosen, only Wayland there",
         {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/user/7"}},
         "QT_QPA_PLATFORM=xcb needs DISPLAY, which is unset"},
        {"both chosen, both stale",
         {{"QT_QPA_PLATFORM", "xcb;wayland-egl"}, {"DISPLAY", ":5"}, {"WAYLAND_DISPLAY", "wayland-1"},
          {"XDG_RUNTIME_DIR", "/run/user/7"}},
         NoXServer(":5") + "; no Wayland compositor listens at /run/user/7/wayland-1 (WAYLAND_DISPLAY=wayland-1)"},
        {"a socket handed over", {{"WAYLAND_SOCKET", "5"}, {"DISPLAY", ":5"}}, std::nullopt},
        {"offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, std::nullopt},
        {"vnc with its arguments", {{"QT_QPA_PLATFORM", "vnc:size=800x600"}}, std::nullopt},
        {"a list whose last needs none", {{"QT_QPA_PLATFORM", "xcb;minimal"}, {"DISPLAY", ":5"}}, std::nullopt},
        {"wayland-egl", {{"QT_QPA_PLATFORM", "wayland-egl"}}, "unset"},
    };
    // Display :0 and the compositor wayland-0 of /run/user/7 are there; nothing else.
    const afx::qt::DisplayProbes probes{
        [](const std::string& display) { return display == ":0"; },
        [](const std::string& path) { return path == "/run/user/7/wayland-0"; },
    };
    for (const auto& item : kCases) {
        SCOPED_TRACE(item.name);
        // Answers from the row alone, so the variables of the machine running the tests have no
        // influence. A variable set to "" is returned as an empty string, not as null, which the
        // row with empty values relies on.
        const auto lookup = [&](const char* name) -> const char* {
            for (const auto& [variable, value] : item.variables) {
                if (std::string(variable) == name) return value;
            }
            return nullptr;
        };
        const auto missing = afx::qt::MissingDisplay("Achsprobe", lookup, probes);
        if (!item.reasons) {
            EXPECT_EQ(missing, std::nullopt);
        } else if (*item.reasons == "unset") {
            // ASSERT, as the next line reads the message, which must exist for that.
            ASSERT_TRUE(missing.has_value());
            // Only the common part is compared, because the text before it differs with
            // QT_QPA_PLATFORM, which the wayland-egl row sets.
            EXPECT_NE(missing->find("DISPLAY and WAYLAND_DISPLAY are unset"), std::string::npos) << *missing;
        } else {
            // Compared as an optional, so a missing message fails the row and is not read. The
            // advice names the program as it was handed in above.
            EXPECT_EQ(missing, "Achsprobe: cannot open a window: " + *item.reasons
                                   + ": start it on a desktop, or under a virtual X server: xvfb-run -a Achsprobe "
                                     "(Debian package xvfb)\n");
        }
    }
}

// The X11 platform first wherever there is an X display (Xwayland too), and
// never over the user's own choice.
TEST(CommandLine, PlatformPrefersX11WhereThereIsADisplay)
{
    using Variables = std::vector<std::pair<const char*, const char*>>;
    const struct {
        const char* name;
        Variables variables;
        // The value to use for QT_QPA_PLATFORM, or empty where Qt or the user decides.
        // "xcb;wayland" keeps Wayland as the second platform to try.
        std::optional<std::string> platform;
    } kCases[] = {
        {"X11 alone", {{"DISPLAY", ":0"}}, "xcb;wayland"},
        {"Wayland with Xwayland", {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"}}, "xcb;wayland"},
        {"Wayland alone: Qt's choice", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}}, std::nullopt},
        {"the user's platform", {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}}, std::nullopt},
        {"an empty one counts as none", {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", ""}}, "xcb;wayland"},
    };
    for (const auto& item : kCases) {
        SCOPED_TRACE(item.name);
        const auto lookup = [&](const char* name) -> const char* {
            for (const auto& [variable, value] : item.variables) {
                if (std::string(variable) == name) return value;
            }
            return nullptr;
        };
        // The function returns its choice and is given only the lookup, so the rows cannot affect
        // each other through the environment.
        EXPECT_EQ(afx::qt::PreferredPlatform(lookup), item.platform);
    }
}

}  // namespace
