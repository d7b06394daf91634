#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/port/HardwarePort.h"
#include "platform/port/PortDescription.h"
#include "platform/port/PortTarget.h"
#include "platform/port/SimulatedPort.h"

namespace port {

// One physical port as the program reaches it: real hardware until a write
// fails, simulated from then on.
class CPortSlot {
public:
    CPortSlot(PortTarget target, Backend backend, std::unique_ptr<CHardwarePort> hardware);
    // Simulated from the start.
    CPortSlot(PortTarget target, std::string reason, std::string report);

    void Write(std::uint8_t value)
    {
        if (m_pSimulated) {
            m_pSimulated->Write(value);
        } else if (const CallError failure = m_pHardware->Write(value)) {
            FallBack(failure, value);
        }
    }

    const PortTarget& Target() const { return m_target; }
    const PortDescription& Description() const { return m_description; }
    CSimulatedPort* Simulated() const { return m_pSimulated.get(); }

private:
    void FallBack(const CallError& failure, std::uint8_t value);

    PortTarget m_target;
    PortDescription m_description;
    std::unique_ptr<CHardwarePort> m_pHardware;
    std::unique_ptr<CSimulatedPort> m_pSimulated;
};

}  // namespace port
