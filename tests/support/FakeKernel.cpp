#include "tests/support/FakeKernel.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>
#include <linux/capability.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/auxv.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/sysmacros.h>

#include "platform/port/PortConstants.h"
#include "platform/port/PortTexts.h"

namespace fake {
namespace {

constexpr int kNodeFd = 6;    // the node opened for its inode
constexpr int kDeviceFd = 7;  // the device opened for writing

KernelScript g_script;
KernelRecord g_record;
int g_claimInterruptions = 0;
int g_writeInterruptions = 0;

int Fail(int error)
{
    errno = error;
    return -1;
}

int Open(const char* path, int flags)
{
    const bool node = (flags & O_PATH) != 0;
    g_record.calls.emplace_back(std::string("open ") + path + (node ? " O_PATH" : ""));
    if (node) return g_script.pathError ? Fail(g_script.pathError) : kNodeFd;
    return g_script.openError ? Fail(g_script.openError) : kDeviceFd;
}

int Close(int fd)
{
    g_record.calls.emplace_back(fd == kDeviceFd || fd == kNodeFd ? "close" : "close of a stray fd");
    return 0;
}

int Fstat(int fd, struct stat* status)
{
    g_record.calls.emplace_back("fstat");
    if (fd != kNodeFd && fd != kDeviceFd) return Fail(EBADF);
    *status = {};
    status->st_mode = (g_script.characterDevice ? S_IFCHR : S_IFREG) | 0660;
    status->st_rdev = makedev(g_script.deviceMajor, 0);
    return 0;
}

int Ioctl(int fd, unsigned long request, void* argument)
{
    if (fd != kDeviceFd) return Fail(EBADF);
    if (request == PPWDATA) {
        if (g_writeInterruptions-- > 0) {
            ++g_record.interruptedWrites;
            return Fail(EINTR);
        }
        g_writeInterruptions = g_script.writeInterruptions;
        if (g_script.writeError && static_cast<int>(g_record.dataWrites.size()) >= g_script.goodWrites) {
            return Fail(g_script.writeError);
        }
        g_record.dataWrites.push_back(*static_cast<unsigned char*>(argument));
        if (g_script.onWrite) g_script.onWrite(g_record.dataWrites.size());
        return 0;
    }
    if (request == PPGETMODES) {
        g_record.calls.emplace_back("ioctl PPGETMODES");
        if (g_script.getModesError) return Fail(g_script.getModesError);
        *static_cast<unsigned int*>(argument) = PARPORT_MODE_PCSPP;
        return 0;
    }
    if (request == PPCLAIM) {
        g_record.calls.emplace_back("ioctl PPCLAIM");
        if (g_claimInterruptions-- > 0) return Fail(EINTR);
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

unsigned long Getauxval(unsigned long type)
{
    return type == AT_SECURE && g_script.secure ? 1 : 0;
}

template <class Id>
std::string Ids(Id real, Id effective, Id saved, Id own)
{
    return real == own && effective == own && saved == own ? " to the real ID" : " to another ID";
}

int Setresgid(gid_t real, gid_t effective, gid_t saved)
{
    g_record.calls.emplace_back("setresgid" + Ids(real, effective, saved, getgid()));
    return 0;
}

int Setresuid(uid_t real, uid_t effective, uid_t saved)
{
    g_record.calls.emplace_back("setresuid" + Ids(real, effective, saved, getuid()));
    return 0;
}

int Capset(void* header, const void* data)
{
    const auto* version = static_cast<const __user_cap_header_struct*>(header);
    const auto* sets = static_cast<const __user_cap_data_struct*>(data);
    bool none = version->version == _LINUX_CAPABILITY_VERSION_3 && version->pid == 0;
    for (int word = 0; word < _LINUX_CAPABILITY_U32S_3; ++word) {
        none = none && !sets[word].effective && !sets[word].permitted && !sets[word].inheritable;
    }
    g_record.calls.emplace_back(none ? "capset to none" : "capset to some");
    return g_script.capsetError ? Fail(g_script.capsetError) : 0;
}

int Prctl(int option, unsigned long argument)
{
    if (option == PR_CAP_AMBIENT && argument == PR_CAP_AMBIENT_CLEAR_ALL) {
        g_record.calls.emplace_back("prctl PR_CAP_AMBIENT_CLEAR_ALL");
    } else if (option == PR_SET_NO_NEW_PRIVS && argument == 1) {
        g_record.calls.emplace_back("prctl PR_SET_NO_NEW_PRIVS");
    } else {
        g_record.calls.emplace_back("prctl " + std::to_string(option) + " " + std::to_string(argument));
    }
    return 0;
}

}  // namespace

const port::RightsCalls& Rights()
{
    static const port::RightsCalls calls{Getauxval, Setresgid, Setresuid, Capset, Prctl};
    return calls;
}

void ResetKernel(const KernelScript& script)
{
    g_script = script;
    g_record = {};
    g_claimInterruptions = script.claimInterruptions;
    g_writeInterruptions = script.writeInterruptions;
}

const KernelRecord& Recorded()
{
    return g_record;
}

const port::SystemCalls& Calls()
{
    static const port::SystemCalls calls{Open, Close, Fstat, Ioctl, Ioperm, Outb};
    return calls;
}

std::vector<std::string> PpdevOpened(const std::string& device)
{
    return {"open " + device + " O_PATH", "fstat", std::string("open ") + port::kOwnFdDir + std::to_string(kNodeFd),
            "close", "ioctl PPGETMODES", "ioctl PPCLAIM"};
}

}  // namespace fake
