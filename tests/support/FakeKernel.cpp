/*
 * Stands in for the system calls of the port layer, driven by a script and keeping a record.
 * ResetKernel() takes the script, empties the record and fills the interruption counters; the code
 * under test then works through the function tables from Calls() and Rights(), and the test
 * compares Recorded() with what it expects. PpdevOpened() and DirectOpened() build such expected
 * lists, so their texts must match word for word what the fakes write. All state is global to this
 * file and lasts until the next ResetKernel().
 */
#include "tests/support/FakeKernel.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>
#include <linux/capability.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/auxv.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/sysmacros.h>

#include "platform/port/choice/ChoiceTexts.h"
#include "platform/port/PortConstants.h"

namespace fake {
namespace {

// No open file is behind these numbers. They must differ, because Fstat, Ioctl and Flock tell by
// them whether they were given the right descriptor and answer EBADF otherwise.
constexpr int kNodeFd = 6;    // the node opened for its inode
constexpr int kDeviceFd = 7;  // the device opened for writing
constexpr int kLockFd = 8;    // a direct port's lock file

KernelScript g_script;
KernelRecord g_record;
// Count down apart from the script, which keeps the number to start from.
int g_claimInterruptions = 0;
int g_writeInterruptions = 0;

int Fail(int error)
{
    errno = error;
    return -1;
}

// Which lock folder path lies in; none: -1.
int LockFolder(const std::string& path)
{
    for (std::size_t index = 0; index < port::kLockFolders.size(); ++index) {
        // The slash keeps a folder /a/b from matching /a/bc/x.
        if (path.rfind(std::string(port::kLockFolders[index]) + "/", 0) == 0) return static_cast<int>(index);
    }
    return -1;
}

// No lock file exists before it is made; making it fails as the script says.
int OpenLock(const std::string& path, int folder, int flags)
{
    const bool create = (flags & O_CREAT) != 0;
    g_record.calls.emplace_back("open " + path + (create ? " O_CREAT" : ""));
    // So the caller has to ask a second time with O_CREAT; DirectOpened() expects this pair for
    // each folder tried.
    if (!create) return Fail(ENOENT);
    const int error = g_script.lockFolderErrors[static_cast<std::size_t>(folder)];
    return error ? Fail(error) : kLockFd;
}

int Open(const char* path, int flags, mode_t)
{
    if (const int folder = LockFolder(path); folder >= 0) return OpenLock(path, folder, flags);
    const bool node = (flags & O_PATH) != 0;
    g_record.calls.emplace_back(std::string("open ") + path + (node ? " O_PATH" : ""));
    if (node) return g_script.pathError ? Fail(g_script.pathError) : kNodeFd;
    return g_script.openError ? Fail(g_script.openError) : kDeviceFd;
}

int Close(int fd)
{
    // A stray descriptor does not fail the call, but its different text breaks the comparison with
    // the expected list.
    g_record.calls.emplace_back(fd == kDeviceFd || fd == kNodeFd || fd == kLockFd ? "close" : "close of a stray fd");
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
        // With 2 in the script, two calls fail with EINTR and the third goes on. The counter is
        // filled again below, so the next byte meets the same two interruptions.
        if (g_writeInterruptions-- > 0) {
            ++g_record.interruptedWrites;
            return Fail(EINTR);
        }
        g_writeInterruptions = g_script.writeInterruptions;
        // Only writes that went through are counted: with goodWrites 3 the fourth fails, and as
        // the count then stays at 3, so does each later one.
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
        // Unlike the write counter, this one is not filled again: once the interruptions are used
        // up, claims go on to the answers below. Interrupted attempts are in the record too.
        if (g_claimInterruptions-- > 0) return Fail(EINTR);
        // Sleeps until a signal comes, as the kernel's claim does for a port nobody lets go.
        if (g_script.claimBlocks) {
            sigset_t none;
            sigemptyset(&none);
            // The empty mask lets every signal through while waiting, even one the caller has
            // blocked. It returns only after a handler has run.
            sigsuspend(&none);
            return Fail(EINTR);
        }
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
    // The arguments come value first; the record holds the address first.
    g_record.outbWrites.emplace_back(address, value);
}

int Flock(int fd, int)
{
    g_record.calls.emplace_back("flock");
    if (fd != kLockFd) return Fail(EBADF);
    return g_script.flockError ? Fail(g_script.flockError) : 0;
}

unsigned long Getauxval(unsigned long type)
{
    return type == AT_SECURE && g_script.secure ? 1 : 0;
}

template <class Id>
std::string Ids(Id real, Id effective, Id saved, Id own)
{
    // Compares with the IDs of the test process, so the recorded text is the same whichever user
    // runs the tests.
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
    // Version 3 spreads the capabilities over two words of 32 bits; a bit left in either one makes
    // the record say "some".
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

// Refers to the live record: later calls add to it and ResetKernel() empties it, so copy what must
// outlast either.
const KernelRecord& Recorded()
{
    return g_record;
}

const port::SystemCalls& Calls()
{
    static const port::SystemCalls calls{Open, Close, Fstat, Ioctl, Ioperm, Outb, Flock};
    return calls;
}

std::string LockFile(const std::string& address, std::size_t folder)
{
    return std::string(port::kLockFolders[folder]) + "/" + port::kLockFilePrefix + address + ".lock";
}

std::vector<std::string> DirectOpened(const std::string& address, std::size_t folder)
{
    std::vector<std::string> calls;
    // Folders before the chosen one were tried and refused: for folder 1 the list has four opens,
    // then flock and ioperm.
    for (std::size_t index = 0; index <= folder; ++index) {
        calls.push_back("open " + LockFile(address, index));
        calls.push_back("open " + LockFile(address, index) + " O_CREAT");
    }
    calls.push_back("flock");
    calls.push_back("ioperm " + address + " 3 1");
    return calls;
}

std::vector<std::string> PpdevOpened(const std::string& device)
{
    // The second open goes through the descriptor of the node that fstat has looked at, not
    // through the device's path again.
    return {"open " + device + " O_PATH", "fstat", std::string("open ") + port::kOwnFdDir + std::to_string(kNodeFd),
            "close", "ioctl PPGETMODES", "ioctl PPCLAIM"};
}

}  // namespace fake
