#pragma once

#include <optional>

#include "jog/TrainObserver.h"
#include "platform/realtime/TrainScheduler.h"

namespace realtime {

// Each train at the priority its expected length gets: raised just before
// its first write, put back just after its last, and how it ran kept for the
// monitor.
class CTrainPriority final : public TrainObserver {
public:
    explicit CTrainPriority(const RealtimeCalls& calls = KernelRealtime(), CRealtimeBroker* broker = nullptr)
        : m_scheduler(calls, broker)
    {
    }

    void BeforeTrain(const TrainStart& train) override { m_train.emplace(m_scheduler.Raise(train.expectedNs)); }
    std::optional<double> AfterTrain(const TrainOutcome&) override
    {
        if (m_train) {
            m_train->Restore();
            m_lastRun = m_train->Run();
            m_train.reset();
        }
        return std::nullopt;
    }

    const std::optional<TrainRun>& LastRun() const { return m_lastRun; }

private:
    CTrainScheduler m_scheduler;
    std::optional<CRaisedTrain> m_train;
    std::optional<TrainRun> m_lastRun;
};

}  // namespace realtime
