#pragma once

#include <cstdint>
#include <optional>

#include "jog/TrainObserver.h"
#include "platform/realtime/FairShare.h"
#include "platform/realtime/TrainScheduler.h"

namespace realtime {

// Each train at the priority its expected length and the trains before it
// leave it: raised just before its first write, put back just after its
// last, and how it ran kept for the monitor.
class CTrainPriority final : public TrainObserver {
public:
    explicit CTrainPriority(const RealtimeCalls& calls = KernelRealtime(), CRealtimeBroker* broker = nullptr)
        : m_calls(calls)
        , m_scheduler(calls, broker)
    {
    }

    void BeforeTrain(const TrainStart& train) override
    {
        const std::int64_t now = m_calls.now();
        // Queued trains do not ask for the CPUs each: a change by taskset is seen within a second.
        if (!m_nCpus || now - m_cpusReadNs >= CTrainScheduler::kThrottlingHoldsNs) {
            m_nCpus = m_calls.cpus();
            m_cpusReadNs = now;
        }
        switch (m_share.Judge(now, train.expectedNs, m_nCpus)) {
        case CFairShare::Verdict::Raise:
            m_train.emplace(m_scheduler.Raise(train.expectedNs));
            m_startNs = m_calls.now();
            return;
        case CFairShare::Verdict::Yield: m_lastRun.emplace().priority = Priority::Yielded; break;
        case CFairShare::Verdict::TooLongForOneCpu:
            m_lastRun.emplace().priority = Priority::TooLong;
            m_lastRun->limitNs = CFairShare::kShortOnOneCpuNs;
            m_lastRun->limitOwner = LimitOwner::OneCpu;
            break;
        }
        m_lastRun->expectedNs = train.expectedNs;
    }
    void AfterTrain(const TrainOutcome&) override
    {
        if (m_train) {
            m_train->Restore();
            m_lastRun = m_train->Run();
            if (m_lastRun->priority == Priority::Realtime || m_lastRun->priority == Priority::Cut) {
                m_share.Ran(m_startNs, m_calls.now());
            }
            m_train.reset();
        }
    }

    const std::optional<TrainRun>& LastRun() const { return m_lastRun; }

private:
    const RealtimeCalls& m_calls;
    CTrainScheduler m_scheduler;
    CFairShare m_share;
    std::optional<CRaisedTrain> m_train;
    std::int64_t m_startNs = 0;
    int m_nCpus = 0;  // 0: not read yet
    std::int64_t m_cpusReadNs = 0;
    std::optional<TrainRun> m_lastRun;
};

}  // namespace realtime
