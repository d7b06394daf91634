#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/port/choice/PortTarget.h"
#include "platform/port/hardware/HardwarePort.h"
#include "platform/port/PortDescription.h"
#include "platform/port/PortReporter.h"
#include "platform/port/record/PortRecord.h"

namespace port {

// What the monitor polls between trains instead of being told.
struct PortEvents {
    std::uint64_t changes = 0;    // a port was resolved or fell back
    std::uint64_t simulated = 0;  // an address became simulated
};

// One physical port as the program reaches it: real hardware until a write
// fails, simulated from the next train on. The record holds what reached the
// hardware and, after it, what was simulated: the rest of the train that lost
// the port reached nothing and is not recorded.
class CPortSlot {
public:
    CPortSlot(PortTarget target, Backend backend, std::unique_ptr<CHardwarePort> hardware);
    // Simulated from the start.
    CPortSlot(PortTarget target, std::string reason, std::string report);

    void Write(std::uint8_t value)
    {
        if (m_pHardware) {
            if (const CallError failure = m_pHardware->Write(value)) return FallBack(failure);
        } else if (m_bTrainCut) {
            return;
        }
        // Stamped once the value is on the lines.
        m_record.Write(value);
    }

    // A train is over and the next has not begun.
    void BetweenTrains();

    const PortTarget& Target() const { return m_target; }
    const PortDescription& Description() const { return m_description; }
    const CPortRecord& Record() const { return m_record; }
    // The record, when no hardware is behind it.
    const CPortRecord* Simulated() const { return m_pHardware ? nullptr : &m_record; }

    // Where a fallback is counted, and told.
    void CountEventsIn(PortEvents* events, const Reporter* report)
    {
        m_pEvents = events;
        m_pReport = report;
    }

private:
    void FallBack(const CallError& failure);

    PortTarget m_target;
    PortDescription m_description;
    std::unique_ptr<CHardwarePort> m_pHardware;
    CPortRecord m_record;
    PortEvents* m_pEvents = nullptr;
    const Reporter* m_pReport = nullptr;
    bool m_bTrainCut = false;  // the port was lost in the running train
    std::uint64_t m_nTrainStart = 0;  // the number of the running train's first write
    std::array<std::int64_t, lpt::kAxes> m_trainStartPositions{};
};

}  // namespace port
