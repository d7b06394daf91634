#include "platform/port/hardware/CallError.h"

#include <cerrno>
#include <cstring>

namespace port {

const char* CallName(SystemCall call)
{
    switch (call) {
    case SystemCall::Open: return "open";
    case SystemCall::DeviceCheck: return "fstat";
    case SystemCall::GetModes: return "ioctl PPGETMODES";
    case SystemCall::Claim: return "ioctl PPCLAIM";
    case SystemCall::WriteData: return "ioctl PPWDATA";
    case SystemCall::Ioperm: return "ioperm";
    case SystemCall::LockOpen: return "open";
    case SystemCall::Lock: return "flock";
    }
    return "?";
}

bool OpenFailure::InUse() const
{
    return (call.call == SystemCall::Claim && call.error == EBUSY)
        || (call.call == SystemCall::Lock && call.error == EWOULDBLOCK);
}

std::string DescribeFailure(const CallError& failure, const std::string& thing)
{
    return std::string(CallName(failure.call)) + " " + thing + ": " + std::strerror(failure.error);
}

}  // namespace port
