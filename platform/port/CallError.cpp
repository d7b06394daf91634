/*
 * Turns a failed system call into one line: the call's name, the thing it was made on and the
 * system's words for its errno.
 */
#include "platform/port/CallError.h"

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
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

std::string DescribeFailure(const CallError& failure, const std::string& thing)
{
    return std::string(CallName(failure.call)) + " " + thing + ": " + std::strerror(failure.error);
}

}  // namespace port
