#include "app/AppContext.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "jog/PortOutput.h"
#include "jog/wiring/ParallelPort.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/WinConstants.h"
#include "platform/scope/TrainFigures.h"

#ifndef _WIN32
#include "platform/framework/AppState.h"
#include "platform/framework/Backend.h"
#include "platform/framework/Help.h"
#include "platform/monitor/PortMonitor.h"
#include "platform/port/PortConstants.h"
#include "platform/process/EndSignalWatch.h"
#include "platform/process/EndSignals.h"
#include "platform/process/SecureStart.h"
#include "platform/scope/OutputFile.h"
#endif

namespace app {
namespace {

#ifndef _WIN32
// The monitor's entry in the framework's part of every system menu.
constexpr UINT kSysCommandPortMonitor = 0xF200;
constexpr const char* kPortMonitorEntry = "&Portmonitor";

// The run the window system may end with exit() from inside the event loop
// (Qt does so when the X server goes away): it ends well on that path too.
// Process-wide, as an atexit function takes no argument.
CAppContext* g_pExitingRun = nullptr;

void EndRunAtExit()
{
    if (g_pExitingRun) std::exchange(g_pExitingRun, nullptr)->EndRun("the end of the process");
}
#endif

}  // namespace

struct CAppContext::LoopParts {
#ifndef _WIN32
    std::unique_ptr<process::CEndSignalWatch> ending;
    std::unique_ptr<monitor::CPortMonitor> monitor;
#endif
};

CAppContext::CAppContext(const cli::Settings& settings, port::PortAccess access)
    : m_settings(settings)
    , m_bHoldsReports(true)
    , m_ownRouter(std::in_place, m_settings.ports, std::move(access),
                  [this](const std::string& text) { Tell(text); })
    , m_router(*m_ownRouter)
    , m_bMayRun(StartWithTheUsersRights())
#ifndef _WIN32
    , m_realtimeKit(std::in_place)
    , m_priority(std::in_place, realtime::KernelRealtime(), &*m_realtimeKit)
#endif
{
#ifndef _WIN32
    m_pPriority = &*m_priority;
    if (!m_bMayRun) return;
    // Ended by a signal, the run ends well: in a train once the step under way is over,
    // otherwise once the event loop sees the pipe.
    m_nEndSignals = process::CatchEndSignals();
    if (m_nEndSignals < 0) std::perror("Achsprobe: cannot catch the end signals; Ctrl+C ends without care");
    // A trace write that waits on a terminal nobody reads gives way to an end signal.
    scope::GiveUpWaitingOn(process::EndSignalAlarm(), process::EndSignalCount);
    g_pExitingRun = this;
    std::atexit(EndRunAtExit);
    m_onTrainCut = [this](const TrainOutcome& train) { EndBySignal(&train); };
    afx::AddFrameworkSysCommand(kSysCommandPortMonitor, kPortMonitorEntry, [this] {
        if (m_pLoop && m_pLoop->monitor) m_pLoop->monitor->Show();
    });
#endif
}

CAppContext::CAppContext(port::CPortRouter& router)
    : m_router(router)
{
}

CAppContext::~CAppContext()
{
#ifndef _WIN32
    // main's own return does not need the exit path.
    if (g_pExitingRun == this) g_pExitingRun = nullptr;
#endif
    m_observers.clear();
    // The trace takes the last writes and is closed while the reports can still be told.
    m_pTrace.reset();
}

void CAppContext::Tell(const std::string& germanText)
{
    // The boxes wait for the dialog's loop: a report may come in the middle of a train.
    if (m_bStarted) {
        afx::PostMessageBox(germanText, MB_ICONEXCLAMATION | MB_OK);
    } else {
        m_earlyReports.push_back(germanText);
    }
}

// A process with more rights than its user gives them up before Qt reads
// its environment; the port rights it keeps are not passed on to a child
// (ioperm's survive fork and exec), so the help viewer is not started.
bool CAppContext::StartWithTheUsersRights()
{
#ifdef _WIN32
    return true;
#else
    const process::SecureStart start = process::StartWithTheUsersRights(m_router, port::KernelRights());
    if (!start.secure) return true;
    const auto Ignored = [](const std::string& name) {
        std::fprintf(stderr, "Achsprobe: %s is ignored: the program runs with more rights than its user.\n",
                     name.c_str());
    };
    for (const std::string& name : start.ignored) Ignored(name);
    // The trace's file would be made with the rights the program has at its end.
    if (!m_settings.trace.empty()) {
        Ignored(port::SettingName(port::kTraceVariable, m_settings.traceGivenAs));
        m_bTraceIgnored = true;
    }
    if (!start.error.empty()) {
        for (const std::string& text : m_earlyReports) std::fprintf(stderr, "Achsprobe: %s\n", text.c_str());
        std::fprintf(stderr, "Achsprobe: cannot give up the rights beyond the user's (%s); not starting.\n",
                     start.error.c_str());
        return false;
    }
    afx::SetHelpViewer([](const afx::HelpRequest&) {
        std::fprintf(stderr, "Achsprobe: the help viewer is not started: it would inherit the port rights.\n");
        return false;
    });
    return true;
#endif
}

afx::RunHooks CAppContext::Hooks()
{
    return {[this] { Start(); }, [this] { Stop(); }};
}

void CAppContext::Start()
{
    m_pLoop = std::make_unique<LoopParts>();
#ifndef _WIN32
    if (m_nEndSignals >= 0) {
        m_pLoop->ending = std::make_unique<process::CEndSignalWatch>(m_nEndSignals, [this] { EndBySignal(nullptr); });
    }
#endif
    if (m_bHoldsReports) {
        m_bStarted = true;
        for (const std::string& text : std::exchange(m_earlyReports, {})) Tell(text);
    }
    m_router.Resolve(static_cast<std::uint16_t>(lpt::kLpt1Address));
    if (!m_pTrace && !m_settings.trace.empty() && !m_bTraceIgnored) {
        m_pTrace = std::make_unique<scope::CTrace>(m_settings.trace, m_router,
                                                   port::SettingName(port::kTraceVariable, m_settings.traceGivenAs));
    }
#ifndef _WIN32
    afx::Backend* backend = afx::AppState::Get().backend;
    if (!m_ownRouter || !backend) return;
    // The monitor begins in the first event loop, which is the dialog's:
    // it opens over the dialog, where the dialog's modal loop lets it take input.
    backend->Post([this] {
        if (!m_pLoop) return;
        m_pLoop->monitor = std::make_unique<monitor::CPortMonitor>(
            m_router, nullptr, [this] { return m_priority->LastRun(); }, Trace());
        AddObserver(*m_pLoop->monitor);
    });
#endif
}

void CAppContext::Stop()
{
#ifndef _WIN32
    if (m_pLoop && m_pLoop->monitor) RemoveObserver(*m_pLoop->monitor);
#endif
    m_pLoop.reset();
}

void CAppContext::EndBySignal(const TrainOutcome* cut)
{
#ifndef _WIN32
    const int signal = process::EndSignal();
    EndRun(process::SignalName(signal), cut);
    std::_Exit(128 + signal);
#else
    (void)cut;
    std::_Exit(1);
#endif
}

void CAppContext::EndRun(const char* signalName, const TrainOutcome* cut)
{
    // A motor driver holds a high step or direction line: the next train
    // would begin without its first edge.
    for (const std::uint16_t address : port::kLogicalAddresses) {
        const port::CPortRecord* record = m_router.Record(address);
        if (record && record->Decoder().Lines() != lpt::kAllLow) WritePortByte(address, lpt::kAllLow);
    }
    if (!m_pTrace) return;
    if (!cut) {
        m_pTrace->End();
        return;
    }
    const auto index = static_cast<std::size_t>(
        std::find(port::kLogicalAddresses.begin(), port::kLogicalAddresses.end(), cut->port)
        - port::kLogicalAddresses.begin());
    // A port lost in the train got only the writes before the loss.
    int writes = cut->writes;
    const port::CPortRecord* record = m_router.Record(cut->port);
    if (record && record->Lost() && !m_bLostBeforeTrain) {
        const std::uint64_t reached = record->Lost()->writes - m_nTrainFirstWrite;
        writes = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(writes), reached));
    }
    // Every other write is a pulse, the first one included.
    const scope::CRecordingText::TrainCut train{index, signalName, (writes + 1) / 2, m_nTrainWrites / 2};
    m_pTrace->End(&train);
}

void CAppContext::RemoveObserver(const TrainObserver& observer)
{
    std::erase(m_observers, &observer);
}

void CAppContext::BeforeTrain(const TrainStart& train)
{
    m_nTrainWrites = train.writes;
    const port::CPortRecord* record = m_router.Record(train.port);
    m_nTrainFirstWrite = record ? record->Log().Total() : 0;
    m_bLostBeforeTrain = record && record->Lost();
    for (TrainObserver* observer : m_observers) observer->BeforeTrain(train);
    if (m_pPriority) m_pPriority->BeforeTrain(train);
}

void CAppContext::AfterTrain(const TrainOutcome& train)
{
    if (m_pPriority) m_pPriority->AfterTrain(train);
    // A port that lost its hardware in the train is simulated from the next write on.
    m_router.BetweenTrains();
    if (train.end == TrainEnd::Cut && m_onTrainCut) {
        m_onTrainCut(train);
        return;
    }
    if (m_pTrace) m_pTrace->Append();
    for (TrainObserver* observer : m_observers) observer->AfterTrain(train);
}

std::optional<double> CAppContext::MedianEdgeNs(const TrainOutcome& train) const
{
    const port::CPortRecord* record = m_router.Record(train.port);
    if (!record) return std::nullopt;
    return scope::MedianEdgeSpacing(record->Log(), static_cast<std::size_t>(train.writes));
}

}  // namespace app
