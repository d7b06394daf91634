#pragma once

#include <memory>
#include <string>

#include "platform/port/HardwarePort.h"
#include "platform/port/SystemCalls.h"

namespace port {

// A port the kernel drives, through its ppdev device: claimed while open.
class CPpdevPort final : public CHardwarePort {
public:
    // Opens and claims the device; on failure says which call failed, and why.
    static std::unique_ptr<CPpdevPort> Open(const std::string& device, const SystemCalls& calls, CallError& failure);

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
