/*
 * Opens a port by asking ioperm for its registers. The object is made only after that grant, since
 * its writes go straight to outb and report no failure.
 */
#include "platform/port/DirectPort.h"

#include <cerrno>

#include "platform/port/PortConstants.h"

namespace port {

std::unique_ptr<CDirectPort> CDirectPort::Open(std::uint16_t base, const SystemCalls& calls, CallError& failure)
{
    if (calls.ioperm(base, kRegisterSpan, 1) < 0) {
        failure = {SystemCall::Ioperm, errno};
        return nullptr;
    }
    return std::unique_ptr<CDirectPort>(new CDirectPort(base, calls));
}

CDirectPort::CDirectPort(std::uint16_t base, const SystemCalls& calls)
    : m_nBase(base)
    , m_calls(calls)
{
}

}  // namespace port
