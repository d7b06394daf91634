#include "platform/port/PpdevPort.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>

#include "platform/port/PortConstants.h"

namespace port {
namespace {

// A claim waits for the port and a write for the hardware: a signal may cut either short.
int IoctlRetried(const SystemCalls& calls, int fd, unsigned long request, void* argument)
{
    int result = 0;
    do {
        result = calls.ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

// Opens the device for writing only once its path is known to name a ppdev
// node: another driver's open may act at once (/dev/watchdog arms itself).
// The path is opened for its inode alone, checked, and that same inode is
// opened through proc, so the path cannot be swapped in between.
int OpenChecked(const std::string& device, const SystemCalls& calls, CallError& failure)
{
    const int node = calls.open(device.c_str(), O_PATH | O_CLOEXEC);
    if (node < 0) {
        failure = {SystemCall::Open, errno};
        return -1;
    }
    struct stat status {};
    if (calls.fstat(node, &status) < 0) {
        failure = {SystemCall::DeviceCheck, errno};
    } else if (!S_ISCHR(status.st_mode) || major(status.st_rdev) != kPpdevMajor) {
        failure = {SystemCall::DeviceCheck, ENODEV};
    }
    int fd = -1;
    if (!failure) {
        fd = calls.open((kOwnFdDir + std::to_string(node)).c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) failure = {SystemCall::Open, errno};
    }
    calls.close(node);
    return fd;
}

}  // namespace

std::unique_ptr<CPpdevPort> CPpdevPort::Open(const std::string& device, const SystemCalls& calls, CallError& failure)
{
    const int fd = OpenChecked(device, calls, failure);
    if (fd < 0) return nullptr;
    // ppdev answers for the port behind the node before it is claimed.
    unsigned int modes = 0;
    if (calls.ioctl(fd, PPGETMODES, &modes) < 0) {
        failure = {SystemCall::GetModes, errno};
    } else if (IoctlRetried(calls, fd, PPCLAIM, nullptr) < 0) {
        failure = {SystemCall::Claim, errno};
    }
    if (failure) {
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
    if (IoctlRetried(m_calls, m_nFd, PPWDATA, &lines) < 0) return {SystemCall::WriteData, errno};
    return {};
}

}  // namespace port
