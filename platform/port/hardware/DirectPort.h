#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/port/hardware/HardwarePort.h"
#include "platform/port/hardware/SystemCalls.h"

namespace port {

// A port written with the processor's port output, once the kernel grants
// the process its addresses. Two programs writing one address would mix
// their pulses unseen, so the port holds a lock on its address across
// processes while it is open: a file per address in the first lock folder
// that takes it (PortConstants.h).
class CDirectPort final : public CHardwarePort {
public:
    // Takes the address's lock, then asks for the port's registers; on
    // failure says why. A lock that another program holds fails with EWOULDBLOCK.
    // kernelClaim, where the kernel drives the port, is its claim through
    // ppdev, held as long as the port is open.
    static std::unique_ptr<CDirectPort> Open(std::uint16_t base, const SystemCalls& calls, OpenFailure& failure,
                                             std::unique_ptr<CHardwarePort> kernelClaim = {});

    ~CDirectPort() override;
    CDirectPort(const CDirectPort&) = delete;
    CDirectPort& operator=(const CDirectPort&) = delete;

    CallError Write(std::uint8_t value) override
    {
        m_calls.outb(value, m_nBase);
        return {};
    }

    const std::string& LockFile() const { return m_lockFile; }
    // Why the lock is not in the first folder (the call that failed there); empty when it is.
    const std::string& LockFallback() const { return m_lockFallback; }

private:
    CDirectPort(std::uint16_t base, const SystemCalls& calls, int lock, std::string lockFile, std::string fallback,
                std::unique_ptr<CHardwarePort> kernelClaim);

    std::uint16_t m_nBase;
    SystemCalls m_calls;
    int m_nLock;
    std::string m_lockFile;
    std::string m_lockFallback;
    std::unique_ptr<CHardwarePort> m_pKernelClaim;
};

}  // namespace port
