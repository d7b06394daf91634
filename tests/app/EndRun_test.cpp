// A run that a signal ends, as a real process: the train stops at its next
// write, the lines go low, the trace keeps what went out and is closed, and
// the process ends with 128 + the signal. Beside it, what the context does
// in the process itself: the lines at the run's end, the figure after a train.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "jog/AxisJogger.h"
#include "jog/PortOutput.h"
#include "platform/port/PortRouter.h"
#include "platform/process/EndSignals.h"
#include "platform/scope/OutputFile.h"
#include "platform/scope/Trace.h"
#include "tests/support/FakeKernel.h"
#include "tests/support/FakeProcTree.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr std::uint16_t kLpt1 = 0x378;

std::string Contents(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value each line of lpt1 was left at, by its name.
std::map<std::string, char> LastValues(const std::string& vcd)
{
    std::map<std::string, std::string> names;   // by id
    std::map<std::string, char> last;
    std::istringstream in(vcd);
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string var, wire, width, id, name;
        if (!body && (words >> var >> wire >> width >> id >> name) && var == "$var" && name.rfind("lpt1_", 0) == 0
            && name != "lpt1_lost") {
            names[id] = name;
        }
        if (line == "$enddefinitions $end") body = true;
        if (body && line.size() > 1 && (line[0] == '0' || line[0] == '1' || line[0] == 'x')) {
            const auto found = names.find(line.substr(1));
            if (found != names.end()) last[found->second] = line[0];
        }
    }
    return last;
}

int ExitStatus(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// A process that runs one long train through the program's context over a
// ppdev port, tells the parent once three writes went out, and ends as the
// program does when a signal cuts the train. The parent owns the proc tree:
// the child ends without running destructors.
[[noreturn]] void RunLongTrain(const std::filesystem::path& procRoot, const std::filesystem::path& trace, int told)
{
    port::CInstalledRouter router(port::ParsePortSettings(nullptr, nullptr, nullptr), fake::Calls(), procRoot);
    fake::ResetKernel({.onWrite = [told](std::size_t writes) {
        if (writes == 3) (void)!write(told, "3", 1);
    }});
    app::CAppContext context(port::Router());
    context.SetTrace(std::make_unique<scope::CTrace>(trace, port::Router()));
    if (process::CatchEndSignals() < 0) _exit(90);
    context.OnTrainCut([&context](const TrainOutcome& train) {
        context.EndRun(process::SignalName(process::EndSignal()), &train);
        _exit(128 + process::EndSignal());
    });
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(400'000'000);   // a train of minutes
    context.BeforeTrain({kLpt1, 800, 0});
    const int writes = jogger.Jog(JogAxis::Y, JogDirection::Minus);
    context.AfterTrain({kLpt1, writes, writes < 800 ? TrainEnd::Cut : TrainEnd::Complete});
    _exit(91);
}

TEST(EndRun, ASignalInALongTrainLeavesTheLinesLowAndTheTrainInTheClosedTrace)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(process::SignalName(signal));
        TempFolder folder;
        const std::filesystem::path trace = folder.Path() / "trace.vcd";
        FakeProcTree proc;
        proc.AddParport(0, "888\t1912\n");
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            RunLongTrain(proc.Root(), trace, pipeFds[1]);
        }
        close(pipeFds[1]);
        char told = 0;
        ASSERT_EQ(read(pipeFds[0], &told, 1), 1) << "the train began";
        close(pipeFds[0]);
        kill(child, signal);
        EXPECT_EQ(ExitStatus(child), 128 + signal);

        const std::string text = Contents(trace);
        const std::map<std::string, char> lines = LastValues(text);
        ASSERT_FALSE(lines.empty()) << text.substr(0, 2000);
        for (const auto& [name, value] : lines) EXPECT_EQ(value, '0') << name;
        const std::string note = std::string("lpt1: no write missing; ") + process::SignalName(signal)
            + " ended the run during a train: ";
        const auto at = text.find(note);
        ASSERT_NE(at, std::string::npos) << text.substr(0, 1000);
        int steps = 0;
        std::istringstream(text.substr(at + note.size())) >> steps;
        EXPECT_GE(steps, 2) << "the steps that went out are counted";
        EXPECT_NE(text.find(" of 400 steps went out"), std::string::npos);
        EXPECT_EQ(text.find("not closed"), std::string::npos);
        // The y step line rose once per step that went out, and fell after the last.
        std::size_t rises = 0;
        for (std::size_t from = 0; (from = text.find("\n1", from)) != std::string::npos; ++from) ++rises;
        EXPECT_GE(rises, 2u);
    }
}

// A port lost part-way through a train that a signal then ends: the steps
// counted are those that reached the port, not those the simulation took after.
TEST(EndRun, ATrainThatLostItsPortCountsTheStepsUpToTheLoss)
{
    TempFolder folder;
    const std::filesystem::path trace = folder.Path() / "trace.vcd";
    FakeProcTree proc;
    proc.AddParport(0, "888\t1912\n");
    port::CInstalledRouter router(port::ParsePortSettings(nullptr, nullptr, nullptr), fake::Calls(), proc.Root());
    fake::ResetKernel({.writeError = EIO, .goodWrites = 101});
    {
        app::CAppContext context(port::Router());
        context.SetTrace(std::make_unique<scope::CTrace>(trace, port::Router()));
        context.OnTrainCut([&context](const TrainOutcome& train) { context.EndRun("SIGTERM", &train); });
        // The train as the engine writes it, cut by the signal after 300 of its 800 writes.
        context.BeforeTrain({kLpt1, 800, 0});
        for (int write = 0; write < 300; ++write) WritePortByte(kLpt1, write % 2 ? 0x00 : 0x02);
        context.AfterTrain({kLpt1, 300, TrainEnd::Cut});
    }
    const std::string text = Contents(trace);
    EXPECT_NE(text.find("SIGTERM ended the run during a train: 51 of 400 steps went out"), std::string::npos)
        << text.substr(0, 1000);
}

// Outside a train the program ends at once, its trace closed.
TEST(EndRun, TheProgramEndsOnASignalBetweenTrainsWithItsTraceClosed)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(process::SignalName(signal));
        TempFolder folder;
        const std::filesystem::path trace = folder.Path() / "trace.vcd";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("ACHSPROBE_PORT", "sim", 1);
            setenv("ACHSPROBE_TRACE", trace.c_str(), 1);
            execl(ACHSPROBE_PROGRAM, ACHSPROBE_PROGRAM, static_cast<char*>(nullptr));
            _exit(92);
        }
        // The trace begins once the signals are caught and the event loop is about to run.
        while (!std::filesystem::exists(trace) && waitpid(child, nullptr, WNOHANG) == 0) usleep(10'000);
        kill(child, signal);
        EXPECT_EQ(ExitStatus(child), 128 + signal);
        const std::string text = Contents(trace);
        EXPECT_NE(text.find("lpt1: no write missing"), std::string::npos) << text.substr(0, 1000);
        EXPECT_EQ(text.find("not closed"), std::string::npos);
    }
}

// Clicks queued behind a long train run back to back, with no event loop
// between them: each train is in the trace as soon as it is over, so none
// is lost however many wait.
TEST(EndRun, TrainsQueuedBehindALongOneAreAllInTheTrace)
{
    TempFolder folder;
    const std::filesystem::path trace = folder.Path() / "trace.vcd";
    FakeProcTree proc;
    port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), fake::Calls(), proc.Root());
    {
        app::CAppContext context(port::Router());
        context.SetTrace(std::make_unique<scope::CTrace>(trace, port::Router()));
        CAxisJogger jogger;
        jogger.SelectPort(0);
        for (int train = 0; train <= 300; ++train) {
            jogger.SetLoopCount(train == 0 ? 20'000 : 0);
            context.BeforeTrain({kLpt1, 800, 0});
            const int writes = jogger.Jog(JogAxis::X, JogDirection::Plus);
            context.AfterTrain({kLpt1, writes, TrainEnd::Complete});
        }
    }
    const std::string text = Contents(trace);
    EXPECT_NE(text.find("lpt1: no write missing"), std::string::npos) << text.substr(0, 1000);
    EXPECT_EQ(text.find("writes missing"), std::string::npos);
    // x_step: a rise and a fall for every step of every train.
    std::string id;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string var, wire, width, code, name;
        if ((words >> var >> wire >> width >> code >> name) && name == "lpt1_x_step") id = code;
    }
    ASSERT_FALSE(id.empty());
    std::size_t rises = 0;
    std::istringstream body(text.substr(text.find("$enddefinitions")));
    for (std::string line; std::getline(body, line);) rises += line == "1" + id;
    EXPECT_EQ(rises, 301u * 400u);
}

// Whether child has not ended yet; it is left to be waited for.
bool Running(pid_t child)
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Whether pid ignores signal, as /proc tells it ("SigIgn:\t0000000000000001" for SIGHUP).
bool Ignores(pid_t pid, int signal)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("SigIgn:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// The process's state letter in /proc ('S' while it sleeps in a call).
char State(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

// A trace on a terminal that nobody reads makes its writes wait: a signal
// still ends the run, the lines low, instead of waiting with them.
TEST(EndRun, ASignalEndsTheRunWhileTheTraceWaitsForATerminalNobodyReads)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string terminal = ptsname(master);
    int lines[2];
    ASSERT_EQ(pipe(lines), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(lines[0]);
        FakeProcTree proc;
        port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), fake::Calls(), proc.Root());
        app::CAppContext context(port::Router());
        if (process::CatchEndSignals() < 0) _exit(90);
        scope::GiveUpWaitingOn(process::EndSignalAlarm(), process::EndSignalCount);
        context.SetTrace(std::make_unique<scope::CTrace>(terminal, port::Router()));
        if (!context.Trace()->Active()) _exit(93);
        CAxisJogger jogger;
        jogger.SelectPort(0);
        jogger.SetLoopCount(0);
        // Trains back to back, as clicks queued behind each other; the event loop would see the signal after each.
        while (!process::EndSignal()) {
            context.BeforeTrain({kLpt1, 800, 0});
            const int writes = jogger.Jog(JogAxis::Z, JogDirection::Minus);
            context.AfterTrain({kLpt1, writes, TrainEnd::Complete});
        }
        context.EndRun(process::SignalName(process::EndSignal()));
        const char low = port::Router().Record(kLpt1)->Decoder().Lines() == 0 ? '0' : '1';
        (void)!write(lines[1], &low, 1);
        _exit(128 + process::EndSignal());
    }
    close(lines[1]);
    // Once the terminal holds no more, the trains stop and the child sleeps in the trace's write.
    while (State(child) != 'S' && Running(child)) usleep(1000);
    kill(child, SIGTERM);
    EXPECT_EQ(ExitStatus(child), 128 + SIGTERM);
    char low = 0;
    EXPECT_EQ(read(lines[0], &low, 1), 1);
    EXPECT_EQ(low, '0') << "the lines went low";
    close(lines[0]);
    close(master);
}

// How the program is started: the parts of argv before the program's own,
// and what the child does to itself before it becomes the program.
struct Start {
    const char* name;
    std::vector<std::string> before;   // "nohup", "prlimit --fsize=300"
    int ignored = 0;                   // a signal the starter ignores, as a shell's background job does SIGINT
    std::vector<int> signals;          // sent once the trace is there, in order
    int exitStatus = 0;
    bool stderrClosed = false;         // stderr a pipe whose reader is gone
    std::string stderrHas;             // what the terminal is told
};

// Runs the program on the offscreen platform with a simulated port and a trace.
pid_t StartProgram(const Start& start, const std::filesystem::path& trace, int errorOut)
{
    const pid_t child = fork();
    if (child != 0) return child;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("ACHSPROBE_PORT", "sim", 1);
    setenv("ACHSPROBE_TRACE", trace.c_str(), 1);
    // A setting that is told at once: the first message, before the trace begins.
    setenv("ACHSPROBE_LPT2", "nowhere", 1);
    if (start.ignored) signal(start.ignored, SIG_IGN);
    dup2(errorOut, STDERR_FILENO);
    std::vector<std::string> words;
    for (const std::string& part : start.before) {
        std::istringstream in(part);
        for (std::string word; in >> word;) words.push_back(word);
    }
    words.push_back(ACHSPROBE_PROGRAM);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(92);
}

// The conventions a process lives by: a signal ignored at start stays
// ignored (nohup, a background job), and a limit or a closed pipe fails a
// write as a full disk does, with a message, instead of ending the process.
TEST(EndRun, TheProgramKeepsTheConventionsOfAProcess)
{
    const Start kStarts[] = {
        {"nohup: SIGHUP ignored, SIGTERM ends", {"nohup"}, 0, {SIGHUP, SIGTERM}, 128 + SIGTERM, false, ""},
        {"a background job: SIGINT ignored", {}, SIGINT, {SIGINT, SIGTERM}, 128 + SIGTERM, false, ""},
        {"the trace meets the file size limit", {"prlimit --fsize=300"}, 0, {SIGTERM}, 128 + SIGTERM, false,
         ": File too large; the rest of the run is not traced."},
        {"stderr's reader is gone", {}, 0, {SIGTERM}, 128 + SIGTERM, true, ""},
    };
    for (const Start& start : kStarts) {
        SCOPED_TRACE(start.name);
        TempFolder folder;
        const std::filesystem::path trace = folder.Path() / "trace.vcd";
        int errors[2];
        ASSERT_EQ(pipe(errors), 0);
        if (start.stderrClosed) close(errors[0]);
        const pid_t child = StartProgram(start, trace, errors[1]);
        ASSERT_GE(child, 0);
        close(errors[1]);
        // The trace begins once the signals are caught and the event loop is about to run.
        while (!std::filesystem::exists(trace) && Running(child)) usleep(10'000);
        if (start.signals.size() > 1) {
            EXPECT_TRUE(Ignores(child, start.signals.front())) << "ignored at start, it stays ignored";
        }
        for (const int signal : start.signals) kill(child, signal);
        EXPECT_EQ(ExitStatus(child), start.exitStatus);
        if (start.stderrClosed) continue;
        std::string told;
        char buffer[4096];
        for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;) told.append(buffer, static_cast<std::size_t>(got));
        close(errors[0]);
        if (!start.stderrHas.empty()) {
            EXPECT_NE(told.find(start.stderrHas), std::string::npos) << told;
            EXPECT_NE(Contents(trace).find("lpt1: cut short by a failed write to this file"), std::string::npos)
                << "the header claims no more than it has: " << Contents(trace);
            continue;
        }
        const std::string text = Contents(trace);
        EXPECT_NE(text.find("lpt1: no write missing"), std::string::npos) << text.substr(0, 1000);
        EXPECT_EQ(text.find("not closed"), std::string::npos);
    }
}

// An X server that goes away ends the program from inside Qt, with exit
// status 1 and no signal: the run still ends well, its trace closed.
TEST(EndRun, TheTraceIsClosedWhenTheXServerGoesAway)
{
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t server = fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "800x600x24",
              static_cast<char*>(nullptr));
        _exit(92);
    }
    close(ready[1]);
    std::string display;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') display += c;
    close(ready[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb named no display";

    TempFolder folder;
    const std::filesystem::path trace = folder.Path() / "trace.vcd";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("DISPLAY", (":" + display).c_str(), 1);
        // Qt's exit() from inside its event loop leaves Qt's own memory in use:
        // a sanitized build must not count that as the program's leak.
        if (const char* options = std::getenv("ASAN_OPTIONS")) {
            setenv("ASAN_OPTIONS", (std::string(options) + ":detect_leaks=0").c_str(), 1);
        }
        setenv("ACHSPROBE_PORT", "sim", 1);
        setenv("ACHSPROBE_TRACE", trace.c_str(), 1);
        execl(ACHSPROBE_PROGRAM, ACHSPROBE_PROGRAM, static_cast<char*>(nullptr));
        _exit(92);
    }
    while (!std::filesystem::exists(trace) && Running(child)) usleep(10'000);
    kill(server, SIGTERM);
    EXPECT_EQ(ExitStatus(server), 0);
    EXPECT_EQ(ExitStatus(child), 1) << "Qt's end when the display is gone";
    const std::string text = Contents(trace);
    EXPECT_NE(text.find("lpt1: no write missing"), std::string::npos) << text.substr(0, 1000);
    EXPECT_EQ(text.find("not closed"), std::string::npos);
}

// A port whose lines were left high (by a write that was not a whole train)
// is brought low when the run ends; a port already low gets no write.
TEST(EndRun, TheRunsEndBringsAPortLeftHighLowAndLeavesALowOneAlone)
{
    FakeProcTree proc;
    port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), fake::Calls(), proc.Root());
    constexpr std::uint16_t kLpt2 = 0x278;
    WritePortByte(kLpt1, 0x0C);
    WritePortByte(kLpt2, 0x02);
    WritePortByte(kLpt2, 0x00);
    app::CAppContext context(port::Router());
    context.EndRun("SIGTERM");
    const port::CWriteLog& high = port::Router().Record(kLpt1)->Log();
    ASSERT_EQ(high.Total(), 2u);
    EXPECT_EQ(high.At(1).value, 0x00);
    EXPECT_EQ(port::Router().Record(kLpt2)->Log().Total(), 2u);
}

// After a whole train the context gives the dialog the median spacing of
// its edges, which the loop count's tooltip shows.
TEST(EndRun, AfterATrainTheContextTellsTheSpacingOfItsEdges)
{
    FakeProcTree proc;
    port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), fake::Calls(), proc.Root());
    app::CAppContext context(port::Router());
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(20'000);
    context.BeforeTrain({kLpt1, 800, 0});
    const int writes = jogger.Jog(JogAxis::Z, JogDirection::Plus);
    const TrainOutcome train{kLpt1, writes, TrainEnd::Complete};
    context.AfterTrain(train);
    const std::optional<double> edgeNs = context.MedianEdgeNs(train);
    ASSERT_TRUE(edgeNs.has_value());
    const port::CWriteLog& log = port::Router().Record(kLpt1)->Log();
    ASSERT_EQ(log.Total(), 800u);
    std::uint64_t shortest = ~std::uint64_t{0};
    std::uint64_t longest = 0;
    for (std::uint64_t write = 1; write < log.Total(); ++write) {
        shortest = std::min(shortest, log.At(write).ns - log.At(write - 1).ns);
        longest = std::max(longest, log.At(write).ns - log.At(write - 1).ns);
    }
    EXPECT_GE(*edgeNs, static_cast<double>(shortest));
    EXPECT_LE(*edgeNs, static_cast<double>(longest));
}

}  // namespace
