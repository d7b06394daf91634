// The program's entry: the application object runs everything; the port
// layer's reports reach the user as boxes once the running train is over.

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>

#include "cli/CommandLine.h"

#include "jog/wiring/ParallelPort.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/Help.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/SystemMenu.h"
#include "platform/framework/WinConstants.h"
#include "platform/framework/qt/QtBackend.h"
#include "platform/port/PortReporter.h"
#include "platform/port/PortRouter.h"
#include "platform/port/SecureStart.h"
#include "platform/realtime/TrainScheduler.h"
#include "platform/realtimekit/RealtimeKit.h"
#include "platform/scope/Trace.h"
#include "platform/scope/TrainFigures.h"
#include "platform/monitor/PortMonitor.h"
#include "ui/TrainMeter.h"
#include "ui/TrainPriority.h"

namespace {

// The monitor's entry in the framework's part of every system menu.
constexpr UINT kSysCommandPortMonitor = 0xF200;
constexpr const char* kPortMonitorEntry = "&Portmonitor";

port::CPortMonitor* g_pMonitor = nullptr;

// What the port layer said before there was an application to show it.
std::vector<std::string> g_earlyReports;

// Runs while the QApplication is made. LPT 1, where the dialog starts, is
// reached now, so that a port that cannot be used is told at start and not
// after the first train. The monitor begins in the first event loop, which
// is the dialog's: it opens over the dialog, where the dialog's modal loop
// lets it take input. It lives as long as the application.
void StartPortLayer()
{
    for (const std::string& text : g_earlyReports) port::Report(text);
    g_earlyReports.clear();
    port::Router().Resolve(static_cast<std::uint16_t>(lpt::kLpt1Address));
    QMetaObject::invokeMethod(
        qApp,
        [] {
            g_pMonitor = new port::CPortMonitor(port::Router(), afx::qt::ActiveDialogWidget,
                                                port::TraceFromEnvironment(port::Router()), qApp);
        },
        Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartPortLayer)

namespace {

// A process with more rights than its user gives them up before Qt reads
// its environment; the port rights it keeps are not passed on to a child
// (ioperm's survive fork and exec), so the help viewer is not started.
bool StartWithTheUsersRights(const cli::CommandLine& line)
{
    port::SetReporter([](const std::string& text) { g_earlyReports.push_back(text); });
    const port::SecureStart start = port::StartWithTheUsersRights(port::Router(), port::KernelRights());
    if (!start.secure) return true;
    for (const std::string& name : start.ignored) {
        const bool option = name == port::kTraceVariable && line.Sets(name);
        std::fprintf(stderr, "Achsprobe: %s is ignored: the program runs with more rights than its user.\n",
                     option ? "--trace" : name.c_str());
    }
    if (!start.error.empty()) {
        for (const std::string& text : g_earlyReports) std::fprintf(stderr, "Achsprobe: %s\n", text.c_str());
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

}  // namespace

int main(int argc, char** argv)
{
    // Before anything reads the environment: the options take the variables' place.
    const cli::CommandLine line = cli::ParseCommandLine({argv, argv + argc});
    if (line.exitStatus) {
        std::fputs(line.output.c_str(), stdout);
        std::fputs(line.error.c_str(), stderr);
        return *line.exitStatus;
    }
    cli::ApplyEnvironment(line);
    if (!StartWithTheUsersRights(line)) return 1;
    port::SetReporter([](const std::string& text) { afx::PostMessageBox(text, MB_ICONEXCLAMATION | MB_OK); });
    SetTrainMeter([](std::uint16_t address, int writes) -> std::optional<double> {
        const port::CPortRecord* record = port::Router().Record(address);
        if (!record) return std::nullopt;
        return port::MedianEdgeSpacing(record->Log(), static_cast<std::size_t>(writes));
    });
    static realtime::CRealtimeKit realtimeKit;
    realtime::Scheduler().SetBroker(&realtimeKit);
    SetTrainPriority([](double expectedNs) -> std::function<void()> {
        auto train = std::make_shared<realtime::CRaisedTrain>(realtime::Scheduler().Raise(expectedNs));
        return [train] { train->Restore(); };
    });
    afx::AddFrameworkSysCommand(kSysCommandPortMonitor, kPortMonitorEntry, [] {
        if (g_pMonitor) g_pMonitor->Show();
    });
    // The desktop finds the icon and name through the installed entry.
    QGuiApplication::setDesktopFileName(ACHSPROBE_DESKTOP_ID);
    // Every argument is ours and read: none goes on to Qt.
    return AfxWinMain(1, argv);
}
