#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "jog/TrainObserver.h"
#include "platform/framework/CWinApp.h"
#include "platform/port/PortRouter.h"
#include "platform/scope/Trace.h"

#ifndef _WIN32
#include "platform/realtime/TrainPriority.h"
#include "platform/realtimekit/RealtimeKit.h"
#endif

namespace app {

// The running program, built from the command line's settings: the router
// that the engine's free WritePortByte writes through, the reports of the
// ports, the trace, and (on Linux) the drop of extra rights, the real-time
// priority and its broker, the end signals and the port monitor. The
// members are made in the order they are declared and torn down in reverse.
//
// Around each train: the priority is raised last before it and put back
// first after it, so that nothing else runs raised; then the ports learn
// that the train is over, the trace takes its writes, and the other
// observers are told in the order they were added.
class CAppContext final : public TrainObserver {
public:
    // The program's own: its router reaches the ports through access.
    CAppContext(const cli::Settings& settings, port::PortAccess access);
    // Over a router someone else owns (a test, a benchmark): no rights are
    // dropped, no signal is caught, no monitor opens, and the reports go
    // where that router sends them.
    explicit CAppContext(port::CPortRouter& router);
    ~CAppContext() override;
    CAppContext(const CAppContext&) = delete;
    CAppContext& operator=(const CAppContext&) = delete;

    // False where the program must not start (it could not give up rights
    // beyond its user's): main ends with status 1, having said why.
    bool MayRun() const { return m_bMayRun; }

    // The application's run, for AfxWinMain: Start once the window system
    // runs, Stop before it goes.
    afx::RunHooks Hooks();
    // The held reports are shown, and from now on each once the running
    // train is over; LPT 1, where the dialog starts, is reached, so that a
    // port that cannot be used is told at start; the trace the settings ask
    // for begins, unless one was given.
    void Start();
    // What needs the window system goes while it is still there.
    void Stop();

    void SetTrace(std::unique_ptr<scope::CTrace> trace) { m_pTrace = std::move(trace); }
    const scope::CTrace* Trace() const { return m_pTrace.get(); }

    void SetPriority(TrainObserver* priority) { m_pPriority = priority; }
    void AddObserver(TrainObserver& observer) { m_observers.push_back(&observer); }
    void RemoveObserver(const TrainObserver& observer);

    // The process is being ended by a signal: every port's lines go low,
    // the trace takes what went out, with the train the signal cut (if one
    // ran), and is closed. Only the process's end comes after it.
    void EndRun(const char* signalName, const TrainOutcome* cut = nullptr);
    // Where a train that a signal cut goes once its port is safe: the end of
    // the process. Without it, the train counts as a short one. The
    // program's own context ends the process there.
    void OnTrainCut(std::function<void(const TrainOutcome&)> end) { m_onTrainCut = std::move(end); }

    void BeforeTrain(const TrainStart& train) override;
    void AfterTrain(const TrainOutcome& train) override;
    std::optional<double> MedianEdgeNs(const TrainOutcome& train) const override;

private:
    void Tell(const std::string& germanText);
    bool StartWithTheUsersRights();
    [[noreturn]] void EndBySignal(const TrainOutcome* cut);

    // What lives in the event loop (Linux): the end signals' watch and the
    // monitor. Defined where it is made, so that Qt stays out of this header.
    struct LoopParts;

    const cli::Settings m_settings;
    bool m_bHoldsReports = false;  // the program's: told once the window system runs
    bool m_bStarted = false;
    std::vector<std::string> m_earlyReports;
    bool m_bTraceIgnored = false;  // a process with more rights than its user makes no trace
    std::optional<port::CInstalledRouter> m_ownRouter;
    port::CPortRouter& m_router;
    bool m_bMayRun = true;
    std::unique_ptr<scope::CTrace> m_pTrace;
#ifndef _WIN32
    std::optional<realtime::CRealtimeKit> m_realtimeKit;
    std::optional<realtime::CTrainPriority> m_priority;
#endif
    TrainObserver* m_pPriority = nullptr;
    std::vector<TrainObserver*> m_observers;
    std::function<void(const TrainOutcome&)> m_onTrainCut;
#ifndef _WIN32
    int m_nEndSignals = -1;  // the end signals' pipe, once caught
#endif
    std::unique_ptr<LoopParts> m_pLoop;
    int m_nTrainWrites = 0;   // the running train's, as planned
    std::uint64_t m_nTrainFirstWrite = 0;  // the number its first write has in its port's record
    bool m_bLostBeforeTrain = false;       // its port's hardware was lost before it began
};

}  // namespace app
