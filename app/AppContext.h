#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jog/TrainObserver.h"
#include "platform/port/PortRouter.h"
#include "platform/scope/Trace.h"

namespace app {

// The running program: its trace and everyone who learns of a train, built
// in main and torn down in reverse order. The router is main's too, made
// before the context and installed as the one the engine's free
// WritePortByte writes through (port::CInstalledRouter).
//
// Around each train: the priority is raised last before it and put back
// first after it, so that nothing else runs raised; then the ports learn
// that the train is over, the trace takes its writes, and the other
// observers are told in the order they were added.
class CAppContext final : public TrainObserver {
public:
    explicit CAppContext(port::CPortRouter& router);
    ~CAppContext() override;
    CAppContext(const CAppContext&) = delete;
    CAppContext& operator=(const CAppContext&) = delete;

    // What the port layer says is kept until Start can show it.
    void HoldReports();
    // What it said so far, for a start that fails before that.
    const std::vector<std::string>& EarlyReports() const { return m_earlyReports; }
    // Once the window system runs: the held reports are shown, and from now
    // on each once the running train is over; LPT 1, where the dialog starts,
    // is reached, so that a port that cannot be used is told at start; the
    // trace the environment asks for begins, unless one was given.
    void Start();
    void SetTrace(std::unique_ptr<scope::CTrace> trace) { m_pTrace = std::move(trace); }

    void SetPriority(TrainObserver* priority) { m_pPriority = priority; }
    void AddObserver(TrainObserver& observer) { m_observers.push_back(&observer); }
    void RemoveObserver(const TrainObserver& observer);
    const scope::CTrace* Trace() const { return m_pTrace.get(); }

    // The process is being ended by a signal: every port's lines go low,
    // the trace takes what went out, with the train the signal cut (if one
    // ran), and is closed. Only the process's end comes after it.
    void EndRun(const char* signalName, const TrainOutcome* cut = nullptr);
    // Where a train that a signal cut goes once its port is safe: the end of
    // the process. Without it, the train counts as a short one.
    void OnTrainCut(std::function<void(const TrainOutcome&)> end) { m_onTrainCut = std::move(end); }

    void BeforeTrain(const TrainStart& train) override;
    std::optional<double> AfterTrain(const TrainOutcome& train) override;

private:
    port::CPortRouter& m_router;
    bool m_bHoldsReports = false;
    std::vector<std::string> m_earlyReports;
    std::unique_ptr<scope::CTrace> m_pTrace;
    TrainObserver* m_pPriority = nullptr;
    std::vector<TrainObserver*> m_observers;
    std::function<void(const TrainOutcome&)> m_onTrainCut;
    int m_nTrainWrites = 0;   // the running train's, as planned
    std::uint64_t m_nTrainFirstWrite = 0;  // the number its first write has in its port's record
    bool m_bLostBeforeTrain = false;       // its port's hardware was lost before it began
};

}  // namespace app
