#include "platform/port/PpdevPort.h"

#include <cerrno>

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

namespace port {

std::unique_ptr<CPpdevPort> CPpdevPort::Open(const std::string& device, const SystemCalls& calls, CallError& failure)
{
    const int fd = calls.open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        failure = {SystemCall::Open, errno};
        return nullptr;
    }
    if (calls.ioctl(fd, PPCLAIM, nullptr) < 0) {
        failure = {SystemCall::Claim, errno};
        calls.close(fd);
        return nullptr;
    }
    return std::unique_ptr<CPpdevPort>(new CPpdevPort(fd, calls));
}

CPpdevPort::CPpdevPort(int fd, const SystemCalls& calls)
    : m_nFd(fd)
    , m_calls(calls)
{
}

CPpdevPort::~CPpdevPort()
{
    m_calls.ioctl(m_nFd, PPRELEASE, nullptr);
    m_calls.close(m_nFd);
}

CallError CPpdevPort::Write(std::uint8_t value)
{
    unsigned char lines = value;
    if (m_calls.ioctl(m_nFd, PPWDATA, &lines) < 0) return {SystemCall::WriteData, errno};
    return {};
}

}  // namespace port
