// The program's entry: the application context is built here, and the
// application object runs everything in it.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include <QApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#include "app/AppContext.h"
#include "cli/CommandLine.h"

#include "platform/framework/CWinApp.h"
#include "platform/framework/Help.h"
#include "platform/framework/WinConstants.h"
#include "platform/port/PortConstants.h"
#include "platform/port/PortRouter.h"
#include "platform/process/EndSignals.h"
#include "platform/process/SecureStart.h"
#include "platform/realtime/TrainPriority.h"
#include "platform/realtimekit/RealtimeKit.h"
#include "platform/scope/OutputFile.h"
#include "platform/monitor/PortMonitor.h"
#include "ui/JogApp.h"

namespace {

// The monitor's entry in the framework's part of every system menu.
constexpr UINT kSysCommandPortMonitor = 0xF200;
constexpr const char* kPortMonitorEntry = "&Portmonitor";

}  // namespace

namespace {

// A process with more rights than its user gives them up before Qt reads
// its environment; the port rights it keeps are not passed on to a child
// (ioperm's survive fork and exec), so the help viewer is not started.
bool StartWithTheUsersRights(const cli::CommandLine& line, const app::CAppContext& context)
{
    const process::SecureStart start = process::StartWithTheUsersRights(port::Router(), port::KernelRights());
    if (!start.secure) return true;
    for (const std::string& name : start.ignored) {
        const bool option = name == port::kTraceVariable && line.Sets(name);
        std::fprintf(stderr, "Achsprobe: %s is ignored: the program runs with more rights than its user.\n",
                     option ? "--trace" : name.c_str());
    }
    if (!start.error.empty()) {
        for (const std::string& text : context.EarlyReports()) std::fprintf(stderr, "Achsprobe: %s\n", text.c_str());
        std::fprintf(stderr, "Achsprobe: cannot give up the rights beyond the user's (%s); not starting.\n",
                     start.error.c_str());
        return false;
    }
    afx::SetHelpViewer([](const afx::HelpRequest&) {
        std::fprintf(stderr, "Achsprobe: the help viewer is not started: it would inherit the port rights.\n");
        return false;
    });
    return true;
}

// The run the window system may end with exit() from inside the event loop
// (Qt does so when the X server goes away): it ends well on that path too.
app::CAppContext* g_pExitingRun = nullptr;

void EndRunAtExit()
{
    if (g_pExitingRun) std::exchange(g_pExitingRun, nullptr)->EndRun("the end of the process");
}

// While it lives, an exit() ends the context's run; main's own return does not need it.
struct EndRunOnExit {
    explicit EndRunOnExit(app::CAppContext& context)
    {
        g_pExitingRun = &context;
        std::atexit(EndRunAtExit);
    }
    ~EndRunOnExit() { g_pExitingRun = nullptr; }
    EndRunOnExit(const EndRunOnExit&) = delete;
    EndRunOnExit& operator=(const EndRunOnExit&) = delete;
};

}  // namespace

int main(int argc, char** argv)
{
    // Before the first message: a pipe whose reader is gone fails that write and ends nothing.
    process::FailWritesInsteadOfEnding();
    // Before anything reads the environment: the options take the variables' place.
    const cli::CommandLine line = cli::ParseCommandLine({argv, argv + argc});
    if (line.exitStatus) {
        std::fputs(line.output.c_str(), stdout);
        std::fputs(line.error.c_str(), stderr);
        return *line.exitStatus;
    }
    cli::ApplyEnvironment(line);
    port::CInstalledRouter router(port::ReadPortSettings(), port::KernelCalls(), port::kProcRoot);
    app::CAppContext context(router);
    context.HoldReports();
    if (!StartWithTheUsersRights(line, context)) return 1;
    realtime::CRealtimeKit realtimeKit;
    realtime::CTrainPriority priority(realtime::KernelRealtime(), &realtimeKit);
    context.SetPriority(&priority);
    theApp.SetTrainObserver(&context);

    // Ended by a signal, the run ends well: in a train once the step under way is over,
    // otherwise once the event loop sees the pipe.
    const int endSignals = process::CatchEndSignals();
    if (endSignals < 0) std::perror("Achsprobe: cannot catch the end signals; Ctrl+C ends without care");
    // A trace write that waits on a terminal nobody reads gives way to an end signal.
    scope::GiveUpWaitingOn(process::EndSignalAlarm(), process::EndSignalCount);
    const EndRunOnExit endOnExit(context);
    const auto endRun = [&context](const TrainOutcome* cut) {
        const int signal = process::EndSignal();
        context.EndRun(process::SignalName(signal), cut);
        std::_Exit(128 + signal);
    };
    context.OnTrainCut([&endRun](const TrainOutcome& train) { endRun(&train); });

    std::unique_ptr<monitor::CPortMonitor> portMonitor;
    afx::AddFrameworkSysCommand(kSysCommandPortMonitor, kPortMonitorEntry, [&portMonitor] {
        if (portMonitor) portMonitor->Show();
    });
    afx::RunHooks hooks;
    std::unique_ptr<QSocketNotifier> ending;
    hooks.started = [&] {
        if (endSignals >= 0) {
            ending = std::make_unique<QSocketNotifier>(endSignals, QSocketNotifier::Read);
            QObject::connect(ending.get(), &QSocketNotifier::activated, [&endRun] { endRun(nullptr); });
        }
        context.Start();
        // The monitor begins in the first event loop, which is the dialog's:
        // it opens over the dialog, where the dialog's modal loop lets it take input.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                portMonitor = std::make_unique<monitor::CPortMonitor>(
                    router, nullptr, [&priority] { return priority.LastRun(); }, context.Trace());
                context.AddObserver(*portMonitor);
            },
            Qt::QueuedConnection);
    };
    hooks.stopping = [&] {
        if (portMonitor) context.RemoveObserver(*portMonitor);
        portMonitor.reset();
        ending.reset();
    };
    // The desktop finds the icon and name through the installed entry.
    QGuiApplication::setDesktopFileName(ACHSPROBE_DESKTOP_ID);
    // Every argument is ours and read: none goes on to Qt.
    return AfxWinMain(1, argv, hooks);
}
