#pragma once

#include <cstdint>
#include <memory>

#include "platform/port/HardwarePort.h"
#include "platform/port/SystemCalls.h"

namespace port {

// A port written with the processor's port output, once the kernel grants
// the process its addresses.
class CDirectPort final : public CHardwarePort {
public:
    // Asks for the port's registers; on failure says why.
    static std::unique_ptr<CDirectPort> Open(std::uint16_t base, const SystemCalls& calls, CallError& failure);

    CallError Write(std::uint8_t value) override
    {
        m_calls.outb(value, m_nBase);
        return {};
    }

private:
    CDirectPort(std::uint16_t base, const SystemCalls& calls);

    std::uint16_t m_nBase;
    SystemCalls m_calls;
};

}  // namespace port
