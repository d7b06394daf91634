// A run that a signal ends, as a real process: the train stops at its next
// write, the lines go low, the trace keeps what went out and is closed, and
// the process ends with 128 + the signal. Beside it, what the context does
// in the process itself: the lines at the run's end, the figure after a train.

#include <csignal>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "jog/AxisJogger.h"
#include "jog/PortOutput.h"
#include "platform/port/PortRouter.h"
#include "platform/process/EndSignals.h"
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
    const std::optional<double> edgeNs = context.AfterTrain({kLpt1, writes, TrainEnd::Complete});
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
