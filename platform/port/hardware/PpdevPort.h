#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/port/hardware/HardwarePort.h"
#include "platform/port/hardware/SystemCalls.h"

namespace port {

// A port the kernel drives, through its ppdev device: claimed while open.
class CPpdevPort final : public CHardwarePort {
public:
    // Opens and claims the device; on failure says which call failed, and why.
    // A port that the kernel's list below procRoot shows held is not claimed,
    // and a claim waits no longer than kClaimPatienceMs: either fails with EBUSY.
    static std::unique_ptr<CPpdevPort> Open(const std::string& device, const SystemCalls& calls,
                                            const std::filesystem::path& procRoot, OpenFailure& failure);

    ~CPpdevPort() override;
    CPpdevPort(const CPpdevPort&) = delete;
    CPpdevPort& operator=(const CPpdevPort&) = delete;

    CallError Write(std::uint8_t value) override;

private:
    CPpdevPort(int fd, const SystemCalls& calls);

    int m_nFd;
    SystemCalls m_calls;
};

}  // namespace port
