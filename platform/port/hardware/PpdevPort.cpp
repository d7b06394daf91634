#include "platform/port/hardware/PpdevPort.h"

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>

#include "platform/port/finding/KernelParports.h"
#include "platform/port/hardware/CallDeadline.h"
#include "platform/port/PortConstants.h"

namespace port {
namespace {

// A write waits for the hardware: a signal may cut it short.
int IoctlRetried(const SystemCalls& calls, int fd, unsigned long request, void* argument)
{
    int result = 0;
    do {
        result = calls.ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

// The kernel's claim sleeps while another holds the port, as long as that
// takes; only a signal ends the sleep. Other signals are waited through.
// The claim's errno, EBUSY when the patience ran out; 0 once claimed.
int ClaimWithinPatience(const SystemCalls& calls, int fd)
{
    const CCallDeadline deadline{std::chrono::milliseconds(kClaimPatienceMs)};
    while (calls.ioctl(fd, PPCLAIM, nullptr) < 0) {
        if (errno != EINTR) return errno;
        if (deadline.Passed()) return EBUSY;
    }
    return 0;
}

// Opens the device for writing only once its path is known to name a ppdev
// node: another driver's open may act at once (/dev/watchdog arms itself).
// The path is opened for its inode alone, checked, and that same inode is
// opened through proc, so the path cannot be swapped in between. number is
// the kernel's number of the port behind it.
int OpenChecked(const std::string& device, const SystemCalls& calls, CallError& failure, int& number)
{
    const int node = calls.open(device.c_str(), O_PATH | O_CLOEXEC, 0);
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
        number = static_cast<int>(minor(status.st_rdev));
        fd = calls.open((kOwnFdDir + std::to_string(node)).c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0) failure = {SystemCall::Open, errno};
    }
    calls.close(node);
    return fd;
}

}  // namespace

std::unique_ptr<CPpdevPort> CPpdevPort::Open(const std::string& device, const SystemCalls& calls,
                                             const std::filesystem::path& procRoot, OpenFailure& failure)
{
    int number = 0;
    const int fd = OpenChecked(device, calls, failure.call, number);
    if (fd < 0) return nullptr;
    // ppdev answers for the port behind the node before it is claimed.
    unsigned int modes = 0;
    if (calls.ioctl(fd, PPGETMODES, &modes) < 0) {
        failure.call = {SystemCall::GetModes, errno};
    } else if (const std::optional<std::string> holder = PortHolder(procRoot, number)) {
        // Held now: a claim would wait until the holder lets go.
        failure.call = {SystemCall::Claim, EBUSY};
        failure.holder = *holder;
    } else if (const int error = ClaimWithinPatience(calls, fd)) {
        failure.call = {SystemCall::Claim, error};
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
