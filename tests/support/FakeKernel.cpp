#include "tests/support/FakeKernel.h"

#include <cerrno>

#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include "platform/port/PortTexts.h"

namespace fake {
namespace {

constexpr int kFd = 7;

KernelScript g_script;
KernelRecord g_record;

int Fail(int error)
{
    errno = error;
    return -1;
}

int Open(const char* path, int /*flags*/)
{
    g_record.calls.emplace_back(std::string("open ") + path);
    return g_script.openError ? Fail(g_script.openError) : kFd;
}

int Close(int fd)
{
    g_record.calls.emplace_back(fd == kFd ? "close" : "close of a stray fd");
    return 0;
}

int Ioctl(int fd, unsigned long request, void* argument)
{
    if (fd != kFd) return Fail(EBADF);
    if (request == PPWDATA) {
        if (g_script.writeError && static_cast<int>(g_record.dataWrites.size()) >= g_script.goodWrites) {
            return Fail(g_script.writeError);
        }
        g_record.dataWrites.push_back(*static_cast<unsigned char*>(argument));
        return 0;
    }
    if (request == PPCLAIM) {
        g_record.calls.emplace_back("ioctl PPCLAIM");
        return g_script.claimError ? Fail(g_script.claimError) : 0;
    }
    if (request == PPRELEASE) {
        g_record.calls.emplace_back("ioctl PPRELEASE");
        return 0;
    }
    g_record.calls.emplace_back("ioctl " + std::to_string(request));
    return Fail(ENOTTY);
}

int Ioperm(unsigned long from, unsigned long count, int turnOn)
{
    g_record.calls.emplace_back("ioperm " + port::texts::HexAddress(static_cast<std::uint16_t>(from)) + " "
                             + std::to_string(count) + " " + std::to_string(turnOn));
    return g_script.iopermError ? Fail(g_script.iopermError) : 0;
}

void Outb(std::uint8_t value, std::uint16_t address)
{
    g_record.outbWrites.emplace_back(address, value);
}

}  // namespace

void ResetKernel(const KernelScript& script)
{
    g_script = script;
    g_record = {};
}

const KernelRecord& Recorded()
{
    return g_record;
}

const port::SystemCalls& Calls()
{
    static const port::SystemCalls calls{Open, Close, Ioctl, Ioperm, Outb};
    return calls;
}

}  // namespace fake
